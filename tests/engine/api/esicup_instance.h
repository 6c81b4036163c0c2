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

#include "engine/api/qlk_interface.h"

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

inline int rotation_sub_kind(const EsicupItem& item) {
    return item.orientations.size() >= 4 ? 2 : item.orientations.size() == 2 ? 1 : 0;
}

// The program's road: one stencil per copy, its outline as a closed shape
// (x 100), each item with its rotation group; the strip height as the width.
template <class Call>
int import_instance(const EsicupInstance& inst, Call call) {
    const int flags[3] = {0, 0, 0};
    int status = 0;
    for (const EsicupItem& item : inst.items) {
        std::vector<double> xy;
        for (const auto& [x, y] : item.points) {
            xy.push_back(x * 100);
            xy.push_back(y * 100);
        }
        int shape = -1;
        status |= call.template operator()<qlk_add_shape_double_fn>(QLK_ADD_GEOMETRIC_SHAPE_DOUBLE, xy.data(),
                                                                     static_cast<int>(item.points.size()), 0, &shape);
        int group = -1;
        status |= call.template operator()<qlk_int2_out_fn>(QLK_ADD_GROUP, 0, rotation_sub_kind(item), &group);
        for (int copy = 0; copy < item.demand; ++copy) {
            status |= call.template operator()<qlk_int_fn>(QLK_BEGIN_STENCIL_IMPORT, 1);
            status |= call.template operator()<qlk_begin_instance_fn>(QLK_BEGIN_INSTANCE_IMPORT, 1, 0.0f, 0.0f);
            status |= call.template operator()<qlk_set_instance_groups_fn>(QLK_SET_INSTANCE_GROUPS, &group, 1);
            status |= call.template operator()<qlk_begin_instance_shape_fn>(QLK_BEGIN_INSTANCE_SHAPE_IMPORT, 1, flags,
                                                                              flags, 0.0, 0, 0);
            status |= call.template operator()<qlk_add_construction_fn>(
                QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION, shape, 0, 0, 0.0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0, 0.0, -1);
        }
    }
    status |= call.template operator()<qlk_int_fn>(QLK_SET_MAIN_FABRIC, static_cast<int>(inst.strip_height * 100));
    return status;
}
