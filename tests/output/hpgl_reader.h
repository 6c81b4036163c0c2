#pragma once
// A small HP-GL reader written for the tests, apart from the drivers: it
// turns a plot file back into the pen-down segments it draws, one list per
// sheet (a sheet ends at PG or FR). It knows the commands that move the pen
// (IN, PA, PR, PU, PD), scaling (IP, SC), pen selection (SP; pen 0 draws
// nothing), and skips labels (LB ... ETX) and every other command with its
// parameters, vendor escapes ("!..") included.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace hpgl {

struct Segment {
    double x0, y0, x1, y1;
};

struct Sheet {
    std::vector<Segment> segments;
};

class Reader {
public:
    std::vector<Sheet> read(std::string_view text) {
        m_text = text;
        m_at = 0;
        m_sheets.assign(1, {});
        reset();
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '!') {  // a vendor escape runs to the next terminator
                skip_to_terminator();
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(c)) || m_at + 1 >= m_text.size() ||
                !std::isalpha(static_cast<unsigned char>(m_text[m_at + 1]))) {
                ++m_at;  // separators, terminators, stray bytes
                continue;
            }
            const std::string name{static_cast<char>(std::toupper(c)),
                                   static_cast<char>(std::toupper(static_cast<unsigned char>(m_text[m_at + 1])))};
            m_at += 2;
            if (name == "LB") {
                const size_t end = m_text.find('\x03', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end + 1;
                continue;
            }
            command(name, numbers());
        }
        if (m_sheets.size() > 1 && m_sheets.back().segments.empty())
            m_sheets.pop_back();
        return m_sheets;
    }

private:
    void reset() {
        m_x = m_y = 0;
        m_down = false;
        m_relative = false;
        m_pen = -1;  // none selected yet: a plotter draws with what it holds
        m_scaled = false;
        m_ip[0] = m_ip[1] = 0;
        m_ip[2] = m_ip[3] = 1000;
    }

    void skip_to_terminator() {
        const size_t end = m_text.find(';', m_at);
        m_at = end == std::string_view::npos ? m_text.size() : end + 1;
    }

    // Numbers up to the next command letter or terminator.
    std::vector<double> numbers() {
        std::vector<double> out;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == ';' || std::isalpha(static_cast<unsigned char>(c)) || c == '!')
                break;
            if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
                const std::string rest(m_text.substr(m_at, 32));
                char* end = nullptr;
                out.push_back(std::strtod(rest.c_str(), &end));
                m_at += static_cast<size_t>(end - rest.c_str());
                if (end == rest.c_str())
                    ++m_at;
                continue;
            }
            ++m_at;
        }
        return out;
    }

    // User units to plotter units under IP/SC.
    void to_plotter(double& x, double& y) const {
        if (!m_scaled)
            return;
        x = m_ip[0] + (x - m_sc[0]) * (m_ip[2] - m_ip[0]) / (m_sc[1] - m_sc[0]);
        y = m_ip[1] + (y - m_sc[2]) * (m_ip[3] - m_ip[1]) / (m_sc[3] - m_sc[2]);
    }

    void go(double x, double y) {
        to_plotter(x, y);
        if (m_relative) {
            x += m_x;
            y += m_y;
        }
        if (m_down && m_pen != 0)
            m_sheets.back().segments.push_back({m_x, m_y, x, y});
        m_x = x;
        m_y = y;
    }

    void moves(const std::vector<double>& n) {
        for (size_t i = 0; i + 1 < n.size(); i += 2)
            go(n[i], n[i + 1]);
    }

    void command(const std::string& name, const std::vector<double>& n) {
        if (name == "IN") {
            reset();
        } else if (name == "PU" || name == "PD") {
            m_down = name == "PD";
            moves(n);
        } else if (name == "PA" || name == "PR") {
            m_relative = name == "PR";
            moves(n);
        } else if (name == "SP") {
            m_pen = n.empty() ? 0 : static_cast<int>(n[0]);
        } else if (name == "IP" && n.size() >= 4) {
            for (int i = 0; i < 4; ++i)
                m_ip[i] = n[static_cast<size_t>(i)];
        } else if (name == "SC") {
            m_scaled = n.size() >= 4 && n[1] != n[0] && n[3] != n[2];
            for (size_t i = 0; i < 4 && i < n.size(); ++i)
                m_sc[i] = n[i];
        } else if (name == "PG" || name == "FR") {
            if (!m_sheets.back().segments.empty())
                m_sheets.emplace_back();
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
    std::vector<Sheet> m_sheets;
    double m_x = 0, m_y = 0;
    bool m_down = false, m_relative = false, m_scaled = false;
    int m_pen = -1;
    double m_ip[4] = {0, 0, 1000, 1000};
    double m_sc[4] = {0, 1000, 0, 1000};
};

}  // namespace hpgl
