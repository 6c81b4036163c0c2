#include "exchange/cut_file_reader.h"

#include <algorithm>
#include <cstdint>

#include "geometry/rounding.h"

// A cursor over the file's bytes that skips blanks and line ends and can take
// back the byte it returned last.
class CCutFileReader::Cursor {
public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

    bool get(char& c) {
        while (m_pos < m_bytes.size()) {
            const char b = m_bytes[m_pos++];
            if (b == ' ' || b == '\r' || b == '\n')
                continue;
            m_last = m_pos - 1;
            m_last_char = b;
            c = b;
            return true;
        }
        m_end = true;
        return false;
    }
    void unget() {
        if (m_last != kNone) {
            m_pos = m_last;
            m_last = kNone;
        }
    }
    bool at_end() const { return m_end; }
    void finish() {
        m_pos = m_bytes.size();
        m_end = true;
    }
    char last_char() const { return m_last_char; }

    // Optional '-', then digits; saturates at the int range where atoi would
    // overflow. False without a digit.
    bool read_int(int& out) {
        char c = 0;
        if (!get(c))
            return false;
        bool negative = false;
        if (c == '-') {
            negative = true;
            if (!get(c))
                return false;
        }
        int64_t value = 0;
        bool any = false;
        while (c >= '0' && c <= '9') {
            any = true;
            value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 32);
            if (!get(c)) {
                out = saturate(negative ? -value : value);
                return true;
            }
        }
        unget();
        if (!any)
            return false;
        out = saturate(negative ? -value : value);
        return true;
    }
    bool peek_block_end() {
        char c = 0;
        if (!get(c))
            return false;
        if (c == '*')
            return true;
        unget();
        return false;
    }
    bool skip_to(char target) {
        char c = 0;
        while (get(c))
            if (c == target)
                return true;
        return false;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static int saturate(int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_last = kNone;
    char m_last_char = 0;
    bool m_end = false;
};

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void CCutFileReader::end_block() {
    if (m_pPath) {
        for (const CPoint& pos : m_lstPending) {
            m_pPath->AddPoint(m_arena.NewPoint(pos.x, pos.y));
            m_pPath->m_arKnife.push_back(m_bKnifeDown);
            m_ptCur = pos;
        }
    }
    m_lstPending.clear();
}

void CCutFileReader::add_path_point(CPoint pos, int knife) {
    if (!m_pPath)
        return;
    m_pPath->AddPoint(m_arena.NewPoint(pos.x, pos.y));
    m_pPath->m_arKnife.push_back(knife);
    m_ptCur = pos;
    m_bKnifeDown = knife;
}

bool CCutFileReader::read_xy(Cursor& in, CPoint& pt) {
    pt = m_ptCur;
    char c = 0;
    if (!in.get(c))
        return false;
    c = upper(c);
    if (c == 'X') {
        int v = 0;
        if (in.read_int(v))
            pt.x = v;
        char d = 0;
        if (in.get(d)) {
            if (upper(d) == 'Y') {
                if (in.read_int(v))
                    pt.y = v;
            } else {
                in.unget();
            }
        }
        return true;
    }
    if (c == 'Y') {
        int v = 0;
        if (!in.read_int(v))
            return false;
        pt.y = v;
        return true;
    }
    in.unget();
    return false;
}

bool CCutFileReader::read_m_code(Cursor& in) {
    int code = 0;
    if (!in.read_int(code))
        return false;
    const bool block_ends = in.peek_block_end();
    CPoint pos;
    switch (code) {
    case 0:
        in.finish();  // the rest of the file is not read
        return true;
    case 14:
    case 15: {
        const int knife = code == 14 ? 1 : 0;
        if (block_ends) {
            m_bKnifeDown = knife;
            end_block();
        } else {
            while (read_xy(in, pos))
                add_path_point(pos, knife);
        }
        return true;
    }
    case 46:
        end_block();
        if (read_xy(in, pos))
            add_path_point(pos, 1);
        return true;
    case 19: {
        if (!read_xy(in, pos))
            return false;
        // Before the first N there is no piece to hold the notch: dropped
        // like the knife positions there.
        CBuiltPiece* piece = current_piece();
        if (!piece || !m_pPath)
            return true;
        CImportNotch* notch = m_arena.NewNotch();
        notch->m_nType = kNotchSlit;
        notch->m_ptStart = CImportPoint(m_ptCur.x, m_ptCur.y);
        notch->m_ptEnd = CImportPoint(pos.x, pos.y);
        notch->m_nDepth =
            geometry::RoundToIntClamped(exchange::ImportDistance(notch->m_ptStart, notch->m_ptEnd));
        notch->m_nWidth = 350;
        notch->m_nPiece = m_pPath->m_nPiece;
        notch->m_nFlag = 0;
        piece->m_lstNotches.push_back(notch);
        add_path_point(pos, 1);
        return true;
    }
    case 20:
        if (block_ends)
            in.skip_to('*');
        return true;
    case 31: {
        if (read_xy(in, pos)) {
            char c = 0;
            if (!in.get(c) || c != '*')
                return false;
        }
        in.skip_to('*');  // texts of cutting files are not imported
        return true;
    }
    case 43:
    case 44:
    case 45: {
        CBuiltPiece* piece = current_piece();
        if (piece && m_pPath) {
            CImportDrill* drill = m_arena.NewDrill();
            drill->m_nType = code;
            drill->m_ptHole = CImportPoint(m_ptCur.x, m_ptCur.y);
            drill->m_nHoleSize = 250;
            drill->m_nPiece = m_pPath->m_nPiece;
            piece->m_lstDrills.push_back(drill);
        }
        m_lstPending.clear();
        return true;
    }
    default:
        return true;
    }
}

bool CCutFileReader::new_piece(Cursor& in) {
    int number = m_nPieceNumber;
    if (in.read_int(number))
        m_nPieceNumber = number;
    bool closed = true;
    if (m_pPath) {
        RemoveMarkPoints();
        closed = ClosePiece() != 0;
    }
    m_lstPieces.push_back(std::make_unique<CBuiltPiece>());
    m_pPath = m_arena.NewPolyline();
    m_pPath->m_nPiece = m_nPieceNumber;
    m_bKnifeDown = 0;
    m_lstPending.clear();
    return closed;
}

bool CCutFileReader::read_word(Cursor& in, char letter) {
    int v = 0;
    switch (upper(letter)) {
    case '*':
        end_block();
        return true;
    case 'D':
        if (!in.read_int(v))
            return false;
        if (v == 2)
            m_bKnifeDown = 0;
        return true;
    case 'G':
        if (!in.read_int(v))
            return false;
        if (v == 70)
            m_dFileUnitsPerMm = 3.937;
        else if (v == 71)
            m_dFileUnitsPerMm = 10.0;
        else
            return false;
        return true;
    case 'H':
    case 'L':
        return in.read_int(v);
    case 'M':
        return read_m_code(in);
    case 'N':
        return new_piece(in);
    case 'P': {
        if (!in.read_int(v))
            return false;
        if (v != 81)
            return true;
        char c = 0;
        if (!in.get(c) || c != '*')
            return false;
        if (!in.get(c))
            return true;
        if (upper(c) != 'X')
            return true;
        if (in.read_int(v))
            m_ptCur.x = v;
        if (in.get(c)) {
            if (upper(c) == 'Y' && in.read_int(v))
                m_ptCur.y = v;
            else if (upper(c) != 'Y')
                in.unget();
        }
        CBuiltPiece* piece = current_piece();
        if (piece && m_pPath) {
            CImportDrill* drill = m_arena.NewDrill();
            drill->m_nType = 81;
            drill->m_ptHole = CImportPoint(m_ptCur.x, m_ptCur.y);
            drill->m_nHoleSize = 250;
            drill->m_nPiece = m_pPath->m_nPiece;
            piece->m_lstDrills.push_back(drill);
        }
        m_lstPending.clear();
        return true;
    }
    case 'Q':
    case 'Z':
        return true;
    case 'X': {
        if (!in.read_int(v))
            return false;
        m_ptCur.x = v;
        if (in.at_end()) {
            if (m_pPath)
                m_lstPending.push_back(m_ptCur);
            return true;
        }
        char c = 0;
        if (!in.get(c))
            return true;
        if (upper(c) != 'Y') {
            in.unget();
            return true;
        }
        [[fallthrough]];
    }
    case 'Y':
        if (!in.read_int(v))
            return false;
        m_ptCur.y = v;
        if (m_pPath)
            m_lstPending.push_back(m_ptCur);
        return true;
    default:
        return false;
    }
}

int CCutFileReader::Read(std::string_view bytes, double unit) {
    m_dUnit = unit;
    Cursor in(bytes);
    int result = 0;
    for (;;) {
        char c = 0;
        if (!in.get(c)) {
            // A file that simply ends after a complete block is read, not
            // failed, once it gave a piece.
            result = (in.last_char() == '*' && !m_lstPieces.empty()) ? 1 : 0;
            break;
        }
        const bool ok = read_word(in, c);
        if (in.at_end()) {
            result = 1;
            break;
        }
        if (!ok)
            in.skip_to('*');
    }
    if (m_pPath) {
        RemoveMarkPoints();
        if (!ClosePiece()) {
            // The last piece gave no outline: drop it and count it, so the
            // pieces before it still import.
            m_lstPieces.pop_back();
            ++m_nDroppedPieces;
        }
    }
    return result;
}

void CCutFileReader::RemoveMarkPoints() {
    CBuiltPiece* piece = current_piece();
    if (!piece || !m_pPath)
        return;
    for (const CImportNotch* notch : piece->m_lstNotches) {
        auto& pts = m_pPath->m_lstPoints;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (!pts[i]->IsEqual(notch->m_ptEnd))
                continue;
            m_pPath->RemoveAt(i);
            if (i < pts.size() && pts[i]->IsEqual(notch->m_ptStart))
                m_pPath->RemoveAt(i);
            break;
        }
    }
}

int CCutFileReader::ClosePiece() {
    CImportPolyline* path = m_pPath;
    if (!path)
        return 0;
    auto& pts = path->m_lstPoints;
    path->m_arKnife.resize(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size();) {
        if (path->m_arKnife[i] == 0 && pts[i]->IsEqual(*pts[i - 1]))
            path->RemoveAt(i);
        else
            ++i;
    }
    const int made = BuildOutline(path, current_piece());
    m_pPath = nullptr;
    return made;
}

CRect CCutFileReader::GetPiecesBounds() const {
    bool any = false;
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (const auto& piece : m_lstPieces)
        for (const CImportPolyline* outline : piece->m_lstOutlines)
            for (const CImportPoint* p : outline->m_lstPoints) {
                // From the first point on: negative drawings keep true maxima.
                if (!any) {
                    min_x = max_x = p->m_x;
                    min_y = max_y = p->m_y;
                    any = true;
                }
                min_x = std::min(min_x, p->m_x);
                max_x = std::max(max_x, p->m_x);
                min_y = std::min(min_y, p->m_y);
                max_y = std::max(max_y, p->m_y);
            }
    if (!any)
        return CRect(0, 0, 0, 0);
    return CRect(geometry::RoundToIntClamped(min_x), geometry::RoundToIntClamped(min_y),
                 geometry::RoundToIntClamped(max_x), geometry::RoundToIntClamped(max_y));
}

void CCutFileReader::Clear() {
    m_lstPieces.clear();
    m_lstPending.clear();
    m_pPath = nullptr;
    m_arena.Clear();
    m_ptCur = CPoint(0, 0);
    m_bKnifeDown = 0;
    m_nPieceNumber = 0;
    m_nDroppedPieces = 0;
}
