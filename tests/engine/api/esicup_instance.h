#pragma once
// Reads the strip-packing instances of tests/engine/data/esicup: just enough
// JSON for their layout (objects, arrays, numbers, strings).
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct JsonValue {
    enum Kind { null, number, string, array, object } kind = null;
    double num = 0;
    std::string str;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;
    const JsonValue& operator[](const std::string& key) const { return fields.at(key); }
};

class JsonReader {
public:
    explicit JsonReader(std::string text) : m_text(std::move(text)) {}
    JsonValue read() {
        skip();
        JsonValue v;
        const char c = m_text.at(m_at);
        if (c == '{') {
            v.kind = JsonValue::object;
            ++m_at;
            while (skip(), m_text.at(m_at) != '}') {
                const std::string key = read().str;
                skip();
                ++m_at;  // ':'
                v.fields[key] = read();
                skip();
                if (m_text.at(m_at) == ',')
                    ++m_at;
            }
            ++m_at;
        } else if (c == '[') {
            v.kind = JsonValue::array;
            ++m_at;
            while (skip(), m_text.at(m_at) != ']') {
                v.items.push_back(read());
                skip();
                if (m_text.at(m_at) == ',')
                    ++m_at;
            }
            ++m_at;
        } else if (c == '"') {
            v.kind = JsonValue::string;
            const size_t end = m_text.find('"', m_at + 1);
            v.str = m_text.substr(m_at + 1, end - m_at - 1);
            m_at = end + 1;
        } else {
            v.kind = JsonValue::number;
            const auto [end, error] = std::from_chars(m_text.data() + m_at, m_text.data() + m_text.size(), v.num);
            if (error != std::errc{})
                throw std::runtime_error("bad number");
            m_at = static_cast<size_t>(end - m_text.data());
        }
        return v;
    }

private:
    void skip() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }
    std::string m_text;
    size_t m_at = 0;
};

struct EsicupItem {
    int demand = 0;
    std::vector<double> orientations;
    std::vector<std::pair<double, double>> points;  // last point not repeating the first
};

struct EsicupInstance {
    std::string name;
    double strip_height = 0;
    std::vector<EsicupItem> items;
};

inline EsicupInstance read_esicup(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the instance " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const JsonValue root = JsonReader(buffer.str()).read();
    EsicupInstance inst;
    inst.name = root["name"].str;
    inst.strip_height = root["strip_height"].num;
    for (const JsonValue& item : root["items"].items) {
        EsicupItem e;
        e.demand = static_cast<int>(item["demand"].num);
        for (const JsonValue& o : item["allowed_orientations"].items)
            e.orientations.push_back(o.num);
        for (const JsonValue& p : item["shape"]["data"].items)
            e.points.emplace_back(p.items.at(0).num, p.items.at(1).num);
        if (e.points.size() > 1 && e.points.front() == e.points.back())
            e.points.pop_back();
        inst.items.push_back(std::move(e));
    }
    return inst;
}
