#pragma once
#include <cstdint>
#include <string>

#include "geometry/rect.h"

class CPttn;

// What the re-link of a style keeps of one placed copy of its pieces, so that
// the copy can be placed again from the piece of the new style that has the
// same id and size.
struct CStyleFileItem {
    int32_t m_on_marker = 1;  // 1 on the marker, 0 on the buffer marker
    CRect m_rcBuffer;         // the copy's buffer rectangle, marker coordinates
    int32_t m_piece_id = 0;
    int32_t m_size_index = 0;
    std::string m_size_name;
    double m_angle = 0.0;     // degrees
    std::string m_fabric;
    int32_t m_mirrored = 0;

    friend bool operator==(const CStyleFileItem&, const CStyleFileItem&) = default;
};

namespace model {
// The record of a placed copy. The size name comes from the copy's style
// (empty when the style does not have the size); the fabric text is the
// piece's fabric-kind text for a style whose pieces go into every marker
// (`fabric_split`), else its fabric name.
CStyleFileItem make_style_file_item(const CPttn& copy, bool on_marker, bool fabric_split);
}  // namespace model
