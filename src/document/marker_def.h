#pragma once
// The definition of a marker: lengths in hundredths of a millimetre,
// shrinkage in percent. The fields are in the order the marker file keeps them.
#include <cstdint>
#include <string>

class CMarkerDef {
public:
    void Copy(const CMarkerDef& other) { *this = other; }

    int32_t m_plies = 1;
    int32_t m_length = 400000;
    int32_t m_width = 150000;
    int32_t m_buffer_width = 0;  // width of the buffer marker
    int32_t m_margin_left = 0;
    int32_t m_margin_right = 0;
    int32_t m_margin_top = 0;
    int32_t m_margin_bottom = 0;
    int32_t m_fabric_mode = 0;  // 0 one-way, 1 facing
    int32_t m_fold_top = 0;
    int32_t m_fold_bottom = 0;
    int32_t m_fold_left = 0;
    double m_shrink_x = 0.0;
    double m_shrink_y = 0.0;
    std::string m_description;
    double m_fabric_weight = 0.0;  // per unit area
    double m_max_overlap = 0.0;    // millimetres
    int32_t m_reserved_index = -1;
    // The cutting-order setting the stored output order was computed for; -1
    // when the marker has no complete cutting order.
    int32_t m_cut_order_index = -1;

    friend bool operator==(const CMarkerDef&, const CMarkerDef&) = default;
};
