#include "exchange/hpgl_drawing.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "document/marker_doc.h"
#include "exchange/pe_decoder.h"
#include "geometry/rounding.h"
#include "model/pttn_transform.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"

namespace exchange {
namespace {

constexpr char kEsc = 27;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is(const CInstruct& ins, const char* two) {
    return ins.m_mnemonic[0] == two[0] && ins.m_mnemonic[1] == two[1];
}

bool usable_terminator(char c) {
    return c != 0 && c != ';' && c != kEsc && c != '\n' && c != '\r' && !IsLetterChar(c) &&
           !IsNumberChar(c);
}

// A new polyline primitive starting at the current position.
CGLPrimitive& new_polyline(CPlotImport& st) {
    CGLPrimitive& p = st.m_primitives.emplace_back();
    SnapshotHpglState(st, p);
    p.m_kind = CGLPrimitive::kPolyline;
    p.m_values = {st.m_pos.x, st.m_pos.y};
    return p;
}

void add_vertex(CGLPrimitive& p, CDblPoint v) {
    p.m_values.push_back(v.x);
    p.m_values.push_back(v.y);
}

void frame_advance(CPlotImport& st) {
    CGLPrimitive& p = st.m_primitives.emplace_back();
    SnapshotHpglState(st, p);
    p.m_kind = CGLPrimitive::kFrameAdvance;
    p.m_values = {st.m_last_pen_up_x};
    CGLLabel boundary;
    boundary.m_frame_boundary = true;
    st.m_labels.push_back(boundary);
}

void default_state(CPlotImport& st) {
    st.m_p1 = CDblPoint(st.m_hard_clip.left, st.m_hard_clip.top);
    st.m_p2 = CDblPoint(st.m_hard_clip.right, st.m_hard_clip.bottom);
    st.m_origin = st.m_p1;
    st.m_scale_x = st.m_scale_y = 1.0;
    st.m_line_style = 0;
    st.m_absolute = true;
    st.m_terminator = 3;
    st.m_direction = 0.0;
    st.m_char_height = 0.375;
    st.m_char_width = 0.285;
    st.m_label_origin = 1;
}

// IP and IR: P1 and P2 from the parameters already in plotter units.
void set_scaling_points(CPlotImport& st, const std::vector<double>& p, double fx, double fy) {
    const std::size_t n = p.size();
    if (n >= 4) {
        st.m_p1 = CDblPoint(p[0] * fx, p[1] * fy);
        st.m_p2 = CDblPoint(p[2] * fx, p[3] * fy);
    } else if (n >= 2) {
        const CDblPoint size = st.m_p2 - st.m_p1;
        st.m_p1 = CDblPoint(p[0] * fx, p[1] * fy);
        st.m_p2 = st.m_p1 + size;
    } else {
        st.m_p1 = CDblPoint(st.m_hard_clip.left, st.m_hard_clip.top);
        st.m_p2 = CDblPoint(st.m_hard_clip.right, st.m_hard_clip.bottom);
    }
}

void three_point_line(CPlotImport& st, CDblPoint i, CDblPoint e) {
    const CDblPoint c = st.m_pos;
    if (st.m_pen_down && model::ArePointsCollinear(c, i, e)) {
        const bool ci = c == i, ie = i == e;
        if (ci && ie) {
            // a dot: nothing
        } else if (ci || ie) {
            add_vertex(new_polyline(st), e);
        } else if (!(e == c)) {
            CGLPrimitive& p = new_polyline(st);
            add_vertex(p, i);
            add_vertex(p, e);
        }
    }
    st.m_pos = e;
}

void encoded_polyline(CPlotImport& st, std::string_view data) {
    CGLPrimitive* line = nullptr;
    for (const PeStep& s : DecodePolylineEncoded(data)) {
        if (s.kind == PeStep::Kind::Pen) {
            st.m_pen = geometry::RoundToInt(s.x);
            line = nullptr;
            continue;
        }
        const CDblPoint to = s.absolute ? CDblPoint(s.x, s.y) : st.m_pos + CDblPoint(s.x, s.y);
        if (s.kind == PeStep::Kind::Move) {
            st.m_pos = to;
            st.m_pen_down = false;
            st.m_last_pen_up_x = to.x;
            line = nullptr;
            continue;
        }
        if (!line)
            line = &new_polyline(st);
        add_vertex(*line, to);
        st.m_pos = to;
        st.m_pen_down = true;
    }
}

void add_number(CInstruct& ins, std::string& number) {
    if (!number.empty()) {
        ins.m_params.push_back(platform::parse_profile_double(number));
        number.clear();
    }
}

}  // namespace

void ClearInstruction(CInstruct& ins) {
    ins.m_params.clear();
    ins.m_mnemonic[2] = 0;
}

void ResetInstruction(CInstruct& ins, int& state, int& letters) {
    ClearInstruction(ins);
    state = kHpglBetween;
    letters = 0;
}

int ClassifyHpglInstruction(const char* mnemonic) {
    const std::string_view m(mnemonic, 2);
    if (m == "DF" || m == "SS")
        return kHpglNoParams;
    if (m == "LB")
        return kHpglLabelText;
    return kHpglNumbers;
}

void SnapshotHpglState(const CPlotImport& st, CGLPrimitive& primitive) {
    primitive.m_origin = st.m_origin;
    primitive.m_scale_x = st.m_scale_x;
    primitive.m_scale_y = st.m_scale_y;
    primitive.m_line_style = st.m_line_style;
    primitive.m_pen = st.m_pen;
}

void AddHpglLabel(CPlotImport& st, std::string_view text, CDblPoint pos) {
    if (text.empty())
        return;
    CGLLabel label;
    label.m_text = platform::gbk_to_utf8(text);
    label.m_direction = st.m_direction;
    label.m_height = st.m_char_height;
    label.m_width = st.m_char_width;
    label.m_origin = st.m_label_origin;
    label.m_x = pos.x * st.m_scale_x * 2.5 + st.m_origin.x;
    label.m_y = pos.y * st.m_scale_y * 2.5 + st.m_origin.y;
    st.m_labels.push_back(std::move(label));
}

void UpdateHpglScaling(CPlotImport& st) {
    if (st.m_p2.x == st.m_p1.x)
        st.m_p2.x += 1;
    if (st.m_p2.y == st.m_p1.y)
        st.m_p2.y += 1;
    const double dx = st.m_p2.x - st.m_p1.x;
    const double dy = st.m_p2.y - st.m_p1.y;
    switch (st.m_scale_type) {
    case 0:
        st.m_scale_x = dx / (st.m_xmax - st.m_xmin);
        st.m_scale_y = dy / (st.m_ymax - st.m_ymin);
        st.m_origin = st.m_p1;
        break;
    case 1: {
        const double sx = dx / (st.m_xmax - st.m_xmin);
        const double sy = dy / (st.m_ymax - st.m_ymin);
        if (sx > sy) {
            st.m_scale_x = st.m_scale_y = sy;
            st.m_origin.y = st.m_p1.y;
            st.m_origin.x = (dx - (st.m_xmax - st.m_xmin) * sy) * st.m_left / 100;
        } else {
            st.m_scale_x = st.m_scale_y = sx;
            st.m_origin.x = st.m_p1.x;
            st.m_origin.y = (dy - (st.m_ymax - st.m_ymin) * sx) * st.m_bottom / 100;
        }
        break;
    }
    case 2:
        st.m_origin = CDblPoint(st.m_xmin, st.m_ymin);
        st.m_scale_x = st.m_xmax;
        st.m_scale_y = st.m_ymax;
        break;
    default:
        break;
    }
}

void ExecuteHpglInstruction(CPlotImport& st, const CInstruct& ins) {
    const std::vector<double>& p = ins.m_params;
    const std::size_t n = p.size();
    const std::size_t pairs = n / 2;
    auto pair_at = [&](std::size_t k) { return CDblPoint(p[2 * k], p[2 * k + 1]); };
    auto move_by_mode = [&](CDblPoint v) { st.m_pos = st.m_absolute ? v : st.m_pos + v; };

    if (is(ins, "DF")) {
        default_state(st);
    } else if (is(ins, "IN")) {
        st.m_pos = CDblPoint(0.0, 0.0);
        st.m_pen_down = false;
        default_state(st);
    } else if (is(ins, "LT")) {
        if (n == 0) {
            st.m_line_style = 0;
        } else {
            const int t = std::abs(geometry::RoundToInt(p[0]));
            if (t == 1)
                st.m_line_style = 2;
            else if (t == 2 || t == 3)
                st.m_line_style = 1;
            else if (t >= 4 && t <= 8)
                st.m_line_style = 3;
        }
    } else if (is(ins, "SP")) {
        if (n >= 1)
            st.m_pen = geometry::RoundToInt(p[0]);
    } else if (is(ins, "PU")) {
        for (std::size_t k = 0; k < pairs; ++k)
            move_by_mode(pair_at(k));
        if (pairs > 0)
            st.m_last_pen_up_x = st.m_pos.x;
        st.m_pen_down = false;
    } else if (is(ins, "PD")) {
        if (pairs > 0) {
            CGLPrimitive& line = new_polyline(st);
            for (std::size_t k = 0; k < pairs; ++k) {
                move_by_mode(pair_at(k));
                add_vertex(line, st.m_pos);
            }
        }
        st.m_pen_down = true;
    } else if (is(ins, "PA")) {
        if (pairs > 0) {
            if (st.m_pen_down) {
                CGLPrimitive& line = new_polyline(st);
                for (std::size_t k = 0; k < pairs; ++k)
                    add_vertex(line, pair_at(k));
            }
            st.m_pos = pair_at(pairs - 1);
        }
        st.m_absolute = true;
    } else if (is(ins, "PR")) {
        if (pairs > 0) {
            CGLPrimitive* line = st.m_pen_down ? &new_polyline(st) : nullptr;
            for (std::size_t k = 0; k < pairs; ++k) {
                st.m_pos = st.m_pos + pair_at(k);
                if (line)
                    add_vertex(*line, st.m_pos);
            }
        }
        st.m_absolute = false;
    } else if (is(ins, "SC")) {
        auto set_window = [&] {
            st.m_xmin = p[0], st.m_xmax = p[1], st.m_ymin = p[2], st.m_ymax = p[3];
        };
        if (n >= 7) {
            if (p[4] == 1.0 && p[0] != p[1] && p[2] != p[3]) {
                set_window();
                st.m_scale_type = 1;
                st.m_left = p[5];
                st.m_bottom = p[6];
                UpdateHpglScaling(st);
            }
        } else if (n >= 5) {
            if (p[0] != p[1] && p[2] != p[3]) {
                const int t = geometry::RoundToInt(p[4]);
                if (t == 0 || t == 1) {
                    set_window();
                    st.m_scale_type = t;
                    UpdateHpglScaling(st);
                } else if (t == 2 && p[1] != 0 && p[3] != 0) {
                    set_window();
                    st.m_scale_type = 2;
                    st.m_left = st.m_bottom = 50.0;
                    UpdateHpglScaling(st);
                }
            }
        } else if (n == 4) {
            if (p[0] != p[1] && p[2] != p[3]) {
                set_window();
                st.m_scale_type = 0;
                UpdateHpglScaling(st);
            }
        }
    } else if (is(ins, "IP")) {
        set_scaling_points(st, p, 1.0, 1.0);
        UpdateHpglScaling(st);
    } else if (is(ins, "IR")) {
        // IR gives percentages of the hard-clip limits.
        set_scaling_points(st, p, st.m_hard_clip.Width() / 100.0, st.m_hard_clip.Height() / 100.0);
        UpdateHpglScaling(st);
    } else if (is(ins, "LO")) {
        int o = 1;
        if (n >= 1) {
            o = geometry::RoundToInt(p[0]);
            if (o < 1 || o > 19 || o == 10)
                o = 1;
        }
        st.m_label_origin = o;
    } else if (is(ins, "SI")) {
        if (n >= 2) {
            st.m_char_width = p[0];
            st.m_char_height = p[1];
        } else {
            st.m_char_width = 0.285;
            st.m_char_height = 0.375;
        }
    } else if (is(ins, "DI")) {
        st.m_direction = n >= 2 ? std::atan2(p[1], p[0]) : 0.0;
    } else if (is(ins, "LB")) {
        AddHpglLabel(st, st.m_label_text, st.m_pos);
    } else if (is(ins, "FR")) {
        st.m_frame_advance_seen = true;
        frame_advance(st);
    } else if (is(ins, "PG")) {
        if (!st.m_frame_advance_seen)
            frame_advance(st);
    } else if (is(ins, "AT")) {
        if (n >= 4)
            three_point_line(st, pair_at(0), pair_at(1));
    } else if (is(ins, "RT")) {
        if (n >= 4) {
            const CDblPoint i = st.m_pos + pair_at(0);
            three_point_line(st, i, i + pair_at(1));
        }
    } else if (is(ins, "AA") || is(ins, "AR")) {
        if (n >= 3) {
            const CDblPoint c = st.m_pos;
            const CDblPoint m = is(ins, "AA") ? pair_at(0) : c + pair_at(0);
            const double r = std::hypot(c.x - m.x, c.y - m.y);
            const double a = std::atan2(c.y - m.y, c.x - m.x) + p[2] * geometry::kPi / 180.0;
            st.m_pos = CDblPoint(m.x + r * std::cos(a), m.y + r * std::sin(a));
        }
    }
}

bool ReadHpglFile(CPlotImport& st, std::string_view bytes, int& state, int& letters, CInstruct& ins,
                  bool& rejected) {
    std::string number;
    bool expect_terminator = false;
    auto execute = [&] {
        ExecuteHpglInstruction(st, ins);
        ResetInstruction(ins, state, letters);
    };
    auto start_mnemonic = [&](char c) {
        ins.m_mnemonic[0] = upper(c);
        letters = 1;
        state = kHpglOneLetter;
    };
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (expect_terminator) {
            // DTt: the byte after DT ends later labels, until IN or DF.
            expect_terminator = false;
            if (usable_terminator(c)) {
                st.m_terminator = c;
                continue;
            }
            if (c == ';')
                st.m_terminator = 3;  // DT; restores the default
        }
        switch (state) {
        case kHpglBetween:
            if (IsLetterChar(c))
                start_mnemonic(c);
            else if (c == kEsc)
                i += std::min<std::size_t>(4, n - 1 - i);
            break;
        case kHpglOneLetter:
            if (IsLetterChar(c)) {
                ins.m_mnemonic[1] = upper(c);
                ins.m_mnemonic[2] = 0;
                letters = 2;
                number.clear();
                state = kHpglInInstruction;
                if (ClassifyHpglInstruction(ins.m_mnemonic) == kHpglLabelText)
                    st.m_label_text.clear();
                if (is(ins, "DT")) {
                    expect_terminator = true;
                } else if (is(ins, "PE")) {
                    // Encoded data uses letters and signs as digits.
                    std::size_t end = bytes.find(';', i + 1);
                    if (end == std::string_view::npos)
                        end = n;
                    encoded_polyline(st, bytes.substr(i + 1, end - i - 1));
                    ResetInstruction(ins, state, letters);
                    i = end;
                }
            } else {
                state = kHpglSkipping;
            }
            break;
        case kHpglSkipping:
            if (c == ';') {
                ResetInstruction(ins, state, letters);
            }
            break;
        default:
            switch (ClassifyHpglInstruction(ins.m_mnemonic)) {
            case kHpglNoParams:
                if (c == ';') {
                    execute();
                } else if (IsLetterChar(c)) {
                    execute();
                    start_mnemonic(c);
                } else if (IsNumberChar(c)) {
                    rejected = true;
                    return true;
                }
                break;
            case kHpglNumbers:
                if (IsNumberChar(c)) {
                    number += c;
                    break;
                }
                add_number(ins, number);
                if (c == ';') {
                    execute();
                } else if (IsLetterChar(c)) {
                    execute();
                    start_mnemonic(c);
                } else if (c == kEsc) {
                    execute();
                    i += std::min<std::size_t>(4, n - 1 - i);
                }
                break;
            default:
                if (c == st.m_terminator || c == 3 || c == 4)
                    execute();
                else
                    st.m_label_text += c;
                break;
            }
            break;
        }
    }
    if (state == kHpglInInstruction)
        add_number(ins, number);
    return true;
}

bool ReadHpglDrawing(CPlotImport& st, std::string_view bytes) {
    st.Reset();
    CInstruct ins;
    int state = 0, letters = 0;
    ResetInstruction(ins, state, letters);
    bool rejected = false;
    ReadHpglFile(st, bytes, state, letters, ins, rejected);
    if (!rejected && state == kHpglInInstruction)
        ExecuteHpglInstruction(st, ins);
    ClearInstruction(ins);
    return !rejected;
}

}  // namespace exchange
