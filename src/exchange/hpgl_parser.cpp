#include "exchange/hpgl_parser.h"

#include <cmath>
#include <cstdlib>

#include "document/marker_doc.h"
#include "exchange/pe_decoder.h"
#include "geometry/rounding.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int to_int(double x) { return geometry::RoundToIntClamped(x); }

constexpr char kEtx = 3;
constexpr char kEsc = 27;

// A byte DT may take as a label terminator: not one the scanner reads as part
// of an instruction or a label's text.
bool usable_terminator(char c) {
    return c != 0 && c != ';' && c != kEsc && c != '\n' && c != '\r' && !IsLetterChar(c) &&
           !IsNumberChar(c);
}

}  // namespace

void CHpglInstruction::Reset() {
    m_arArgs.clear();
    m_szMnemonic[0] = m_szMnemonic[1] = m_szMnemonic[2] = m_szMnemonic[3] = 0;
    m_nMnemonicLen = 0;
}

int CHpglParser::Read(const std::filesystem::path& file, platform::Prompt& prompt) {
    m_strFile = file.string();
    auto bytes = platform::read_file(file);
    if (!bytes) {
        prompt.message(0, "File could not be opened ", platform::Buttons::Ok, platform::Icon::Warning);
        return 0;
    }
    return ReadBytes(*bytes);
}

int CHpglParser::ReadBytes(std::string_view bytes) {
    if (bytes.find_first_of(",*") == std::string_view::npos)
        return 0;
    Scan(bytes);
    return 1;
}

void CHpglParser::Clear() {
    m_lstEntities.clear();
    m_pCurLine = nullptr;
    m_arena.Clear();
}

void CHpglParser::default_state(bool also_pen) {
    m_ptP1 = CImportPoint(0.0, 0.0);
    m_ptP2 = CImportPoint(40000.0, 40000.0);
    m_dScaleX = m_dScaleY = 1.0;
    m_nCurLineType = 0;
    m_bAbsolute = 1;
    m_chTerminator = kEtx;
    m_dLabelDir = 0.0;
    m_dCharHeight = 150.0;
    m_dCharWidth = 0.285 * 400;
    m_nLabelOrigin = 1;
    if (also_pen) {
        m_ptPen = CImportPoint(0.0, 0.0);
        m_user_pos = m_ptPen;
        m_bPenDown = 0;
    }
}

void CHpglParser::Reset() {
    default_state(true);
    m_dXMin = 0.0, m_dXMax = 40000.0, m_dYMin = 0.0, m_dYMax = 40000.0;
    m_nScaleType = 0;
    m_dLeftPct = m_dBottomPct = 50.0;
    m_ptOrigin = CImportPoint(0.0, 0.0);
    m_nCurPen = 0;
    m_strLabel.clear();
    m_dMaxX = m_dMaxY = 0.0;
    m_pCurLine = nullptr;
    m_nPenUpCount = 0;
}

void CHpglParser::UpdateScaling() {
    if (m_ptP2.m_x == m_ptP1.m_x)
        m_ptP2.m_x += 1.0;
    if (m_ptP2.m_y == m_ptP1.m_y)
        m_ptP2.m_y += 1.0;
    const double dx = m_ptP2.m_x - m_ptP1.m_x;
    const double dy = m_ptP2.m_y - m_ptP1.m_y;
    switch (m_nScaleType) {
    case 0:
        m_dScaleX = dx / (m_dXMax - m_dXMin);
        m_dScaleY = dy / (m_dYMax - m_dYMin);
        m_ptOrigin.m_x = m_ptP1.m_x;
        m_ptOrigin.m_y = m_ptP1.m_y;
        break;
    case 1: {
        const double sx = dx / (m_dXMax - m_dXMin);
        const double sy = dy / (m_dYMax - m_dYMin);
        if (sx > sy) {
            m_dScaleX = m_dScaleY = sy;
            m_ptOrigin.m_y = m_ptP1.m_y;
            m_ptOrigin.m_x = (dx - (m_dXMax - m_dXMin) * sy) * m_dLeftPct / 100;
        } else {
            m_dScaleX = m_dScaleY = sx;
            m_ptOrigin.m_x = m_ptP1.m_x;
            m_ptOrigin.m_y = (dy - (m_dYMax - m_dYMin) * sx) * m_dBottomPct / 100;
        }
        break;
    }
    case 2:
        m_ptOrigin.m_x = m_dXMin;
        m_ptOrigin.m_y = m_dYMin;
        m_dScaleX = m_dXMax;
        m_dScaleY = m_dYMax;
        break;
    default:
        break;
    }
}

CImportPoint CHpglParser::transform(double x, double y) const {
    return CImportPoint(x * m_dScaleX + m_ptOrigin.m_x, y * m_dScaleY + m_ptOrigin.m_y);
}

void CHpglParser::move_to(double x, double y) {
    m_user_pos = CImportPoint(x, y);
    m_ptPen = transform(x, y);
    if (m_ptPen.m_x > m_dMaxX)
        m_dMaxX = m_ptPen.m_x;
    if (m_ptPen.m_y > m_dMaxY)
        m_dMaxY = m_ptPen.m_y;
}

void CHpglParser::pen_up(const std::vector<double>& args) {
    ++m_nPenUpCount;
    m_bPenDown = 0;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2)
        move_to(args[i], args[i + 1]);
    // A pen-up line that never got a stroke is only moved: a file of bare
    // moves would otherwise cost a polyline object for every few bytes.
    if (m_pCurLine && m_pCurLine->GetPointCount() == 1 && !m_lstEntities.empty() &&
        m_lstEntities.back() == m_pCurLine) {
        *m_pCurLine->m_lstPoints.front() = m_ptPen;
        m_pCurLine->m_rcBounds = CRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        m_pCurLine->RecalcBounds();
        m_pCurLine->m_nPen = m_nCurPen;
        m_pCurLine->m_nLineType = m_nCurLineType;
        return;
    }
    CImportPolyline* line = m_arena.NewPolyline();
    line->m_nPen = m_nCurPen;
    line->m_nLineType = m_nCurLineType;
    line->AddPoint(m_arena.NewPoint(m_ptPen));
    m_pCurLine = line;
    m_lstEntities.push_back(line);
}

void CHpglParser::pen_down(const std::vector<double>& args) {
    if (!m_pCurLine) {
        // Strokes before the first PU start a listed line of their own, so
        // they are imported like any other.
        CImportPolyline* line = m_arena.NewPolyline();
        line->m_nPen = m_nCurPen;
        line->m_nLineType = m_nCurLineType;
        line->AddPoint(m_arena.NewPoint(m_ptPen));
        m_pCurLine = line;
        m_lstEntities.push_back(line);
    }
    m_bPenDown = 1;
    if (args.size() < 2) {
        m_pCurLine->AddPoint(m_arena.NewPoint(m_ptPen));
        return;
    }
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        move_to(args[i], args[i + 1]);
        m_pCurLine->AddPoint(m_arena.NewPoint(m_ptPen));
    }
}

void CHpglParser::AddLabel(const std::string& text, const CImportPoint& pos) {
    if (text.empty())
        return;
    CImportText* t = m_arena.NewText();
    t->m_strText = platform::gbk_to_utf8(text);
    t->m_ptPos = pos;
    t->m_dHeight = m_dCharHeight;
    t->m_dWidth = m_dCharWidth;
    t->m_dDirection = m_dLabelDir;
    t->m_nOrigin = m_nLabelOrigin;
    m_lstEntities.push_back(t);
}

void CHpglParser::encoded_polyline(std::string_view data) {
    for (const exchange::PeStep& s : exchange::DecodePolylineEncoded(data)) {
        if (s.kind == exchange::PeStep::Kind::Pen) {
            m_nCurPen = to_int(s.x);
            continue;
        }
        const double x = s.absolute ? s.x : m_user_pos.m_x + s.x;
        const double y = s.absolute ? s.y : m_user_pos.m_y + s.y;
        const std::vector<double> pair{x, y};
        if (s.kind == exchange::PeStep::Kind::Move)
            pen_up(pair);
        else
            pen_down(pair);
    }
}

void CHpglParser::Execute(const CHpglInstruction& rec) {
    const std::vector<double>& p = rec.m_arArgs;
    const std::size_t n = p.size();
    if (rec.Is("DF")) {
        default_state(false);
    } else if (rec.Is("IN")) {
        default_state(true);
    } else if (rec.Is("IP")) {
        if (n >= 4) {
            m_ptP1 = CImportPoint(p[0], p[1]);
            m_ptP2 = CImportPoint(p[2], p[3]);
        } else if (n >= 2) {
            const double wx = m_ptP2.m_x - m_ptP1.m_x, wy = m_ptP2.m_y - m_ptP1.m_y;
            m_ptP1 = CImportPoint(p[0], p[1]);
            m_ptP2 = CImportPoint(p[0] + wx, p[1] + wy);
        } else {
            m_ptP1 = CImportPoint(0.0, 0.0);
            m_ptP2 = CImportPoint(40000.0, 40000.0);
        }
        UpdateScaling();
    } else if (rec.Is("SC")) {
        if (n >= 7) {
            if (p[4] == 1.0 && p[0] != p[1] && p[2] != p[3]) {
                m_dXMin = p[0], m_dXMax = p[1], m_dYMin = p[2], m_dYMax = p[3];
                m_nScaleType = to_int(p[4]);
                m_dLeftPct = p[5];
                m_dBottomPct = p[6];
                UpdateScaling();
            }
        } else if (n >= 5) {
            const int t = to_int(p[4]);
            if (p[0] != p[1] && p[2] != p[3]) {
                if (t == 0 || t == 1) {
                    m_dXMin = p[0], m_dXMax = p[1], m_dYMin = p[2], m_dYMax = p[3];
                    m_nScaleType = t;
                    UpdateScaling();
                } else if (t == 2 && p[1] != 0 && p[3] != 0) {
                    m_dXMin = p[0], m_dXMax = p[1], m_dYMin = p[2], m_dYMax = p[3];
                    m_nScaleType = 2;
                    m_dLeftPct = m_dBottomPct = 50.0;
                    UpdateScaling();
                }
            }
        } else if (n == 4) {
            if (p[0] != p[1] && p[2] != p[3]) {
                m_dXMin = p[0], m_dXMax = p[1], m_dYMin = p[2], m_dYMax = p[3];
                m_nScaleType = 0;
                UpdateScaling();
            }
        }
    } else if (rec.Is("PA")) {
        m_bAbsolute = 1;
        if (n >= 2) {
            if (m_bPenDown)
                pen_down(p);
            else
                pen_up(p);
        }
    } else if (rec.Is("PD")) {
        pen_down(p);
    } else if (rec.Is("PU")) {
        pen_up(p);
    } else if (rec.Is("LT")) {
        if (n == 0) {
            m_nCurLineType = 0;
        } else {
            const int t = std::abs(to_int(p[0]));
            if (t == 1)
                m_nCurLineType = 2;
            else if (t == 2 || t == 3)
                m_nCurLineType = 1;
            else if (t >= 4 && t <= 8)
                m_nCurLineType = 3;
        }
    } else if (rec.Is("SP")) {
        if (n > 0)
            m_nCurPen = to_int(p[0]);
    } else if (rec.Is("DI")) {
        m_dLabelDir = n >= 2 ? std::atan2(p[1], p[0]) : 0.0;
    } else if (rec.Is("LB")) {
        AddLabel(m_strLabel, m_ptPen);
    } else if (rec.Is("LO")) {
        int o = 1;
        if (n >= 1) {
            o = to_int(p[0]);
            if (o < 1 || o > 19 || o == 10)
                o = 1;
        }
        m_nLabelOrigin = o;
    } else if (rec.Is("SI")) {
        // The file gives centimetres; 400 plotter units a centimetre puts
        // them in the drawing's units like the defaults.
        if (n >= 2) {
            m_dCharWidth = p[0] * 400;
            m_dCharHeight = p[1] * 400;
        } else {
            m_dCharWidth = 1.5 * 400;
            m_dCharHeight = 2.0 * 400;
        }
    } else if (rec.Is("PG")) {
        m_ptOrigin.m_x = m_dMaxX;
    }
    // DT sets its terminator while scanning; other mnemonics are ignored.
}

void CHpglParser::Scan(std::string_view text) {
    Reset();
    CHpglInstruction rec;
    std::string pending;
    int state = 0;
    bool expect_terminator = false;
    auto is_label = [&] { return rec.Is("LB"); };
    auto run = [&] {
        Execute(rec);
        rec.Reset();
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (expect_terminator) {
            // DTt: the byte after DT ends later labels (until IN or DF), so
            // a file with its own terminator does not run on into one label.
            expect_terminator = false;
            if (usable_terminator(c)) {
                m_chTerminator = c;
                continue;
            }
            if (c == ';')
                m_chTerminator = 3;  // DT; restores the default
        }
        if (IsLetterChar(c)) {
            if (rec.m_nMnemonicLen < 2) {
                rec.m_szMnemonic[rec.m_nMnemonicLen++] = upper(c);
                state = 1;
                if (rec.m_nMnemonicLen == 2 && rec.Is("DT")) {
                    expect_terminator = true;
                } else if (rec.m_nMnemonicLen == 2 && rec.Is("PE")) {
                    // Encoded data uses letters and signs as digits: decode
                    // it whole instead of scanning it as mnemonics.
                    std::size_t end = text.find(';', i + 1);
                    if (end == std::string_view::npos)
                        end = n;
                    encoded_polyline(text.substr(i + 1, end - i - 1));
                    rec.Reset();
                    pending.clear();
                    state = 5;
                    i = end;
                }
            } else if (is_label() || rec.Is("CO")) {
                pending += c;
                state = 3;
            } else {
                if (state == 2) {
                    rec.m_arArgs.push_back(platform::parse_profile_double(pending));
                    pending.clear();
                }
                run();
                rec.m_szMnemonic[0] = upper(c);
                rec.m_nMnemonicLen = 1;
                state = 1;
            }
            continue;
        }
        bool number_tail = false;
        if (IsNumberChar(c)) {
            pending += c;
            state = is_label() ? 3 : 2;
            if (i + 1 < n)
                continue;
            number_tail = true;
        }
        if (state == 2) {
            rec.m_arArgs.push_back(platform::parse_profile_double(pending));
            pending.clear();
            state = 0;
        } else if (state == 3 || (state == 1 && is_label())) {
            if (c == kEtx || c == m_chTerminator) {
                m_strLabel = pending;
                run();
                pending.clear();
                m_strLabel.clear();
                state = 0;
            } else if (state == 3 && !number_tail && c != 0) {
                pending += c;
            } else if (state == 1 && static_cast<unsigned char>(c) >= 0x80) {
                // A label may begin with a GBK character, not only with an
                // ASCII letter or digit; dropping it lost Chinese labels.
                pending += c;
                state = 3;
            }
        } else if (c == kEsc) {
            // The escape sequence's four bytes are passed over; keeping them
            // as number text would spoil the next number.
            i += std::min<std::size_t>(4, n - 1 - i);
            continue;
        }
        if (c == ';' && !is_label()) {
            run();
            pending.clear();
            state = 5;
        }
    }
    if (!rec.m_arArgs.empty())
        run();
}
