#pragma once
// Small hand-made pieces shared by the model tests.
#include <memory>
#include <utility>
#include <vector>

#include "model/pttn.h"
#include "model/style.h"

namespace model_test {

inline CGradedItem point(int32_t x, int32_t y, int32_t code = 0) {
    CGradedItem item;
    item.AddSize(code, x, y);
    return item;
}

inline CPttnElement outline(const std::vector<CPoint>& points) {
    CPttnElement e(model::kElemOutline);
    for (const CPoint& p : points)
        e.m_listItems.push_back(point(p.x, p.y));
    return e;
}

// A style of resolution 100 (one style unit = 0.01 mm) with the given sizes.
inline std::unique_ptr<CStyle> make_style(int sizes) {
    auto style = std::make_unique<CStyle>();
    style->m_nResolution = 100;
    style->SetSizeCount(sizes);
    for (int i = 0; i < sizes; ++i)
        style->m_arSizeNames[i] = "S" + std::to_string(i);
    return style;
}

// A piece with one row per outline given, sizes 0, 1, ...
inline CPttn* add_piece(CStyle& style, const std::vector<std::vector<CPoint>>& rows) {
    auto piece = std::make_unique<CPttn>();
    piece->m_strPttnName = "front";
    piece->SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        piece->m_rows[r].size_index = static_cast<int32_t>(r);
        piece->m_rows[r].remaining = 4;
        piece->m_arOutline.push_back(outline(rows[r]));
    }
    return style.AddPttn(std::move(piece));
}

inline std::vector<CPoint> rectangle(int32_t w, int32_t h) {
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

inline std::vector<CPoint> l_shape() {
    return {{0, 0}, {1000, 0}, {1000, 400}, {400, 400}, {400, 1500}, {0, 1500}};
}

// Two points with one entry per size row.
inline std::unique_ptr<CPttnElement> graded_element(int32_t type,
                                                    const std::vector<std::vector<CPoint>>& points_by_row) {
    auto e = std::make_unique<CPttnElement>(type);
    for (size_t i = 0; i < points_by_row[0].size(); ++i) {
        CGradedItem item;
        for (const auto& row : points_by_row)
            item.AddSize(0, row[i].x, row[i].y);
        e->m_listItems.push_back(item);
    }
    e->ResizeRows(static_cast<int>(points_by_row.size()));
    return e;
}

inline std::vector<CPoint> outline_of(const CPttn& piece, int row) {
    std::vector<CPoint> out;
    for (const CGradedItem& item : piece.m_arOutline[row].m_listItems)
        out.emplace_back(item.m_arX[0], item.m_arY[0]);
    return out;
}

}  // namespace model_test
