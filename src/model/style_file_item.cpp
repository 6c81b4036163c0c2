#include "model/style_file_item.h"

#include "model/pttn.h"
#include "model/style.h"

CStyleFileItem model::make_style_file_item(const CPttn& copy, bool on_marker, bool fabric_split) {
    CStyleFileItem item;
    item.m_on_marker = on_marker ? 1 : 0;
    item.m_rcBuffer = copy.m_rcBuffer;
    item.m_piece_id = copy.m_piece_id;
    item.m_size_index = copy.m_rows.empty() ? 0 : copy.m_rows[0].size_index;
    const CStyle* style = copy.m_pStyle;
    if (style && item.m_size_index >= 0 && item.m_size_index < static_cast<int>(style->m_arSizeNames.size()))
        item.m_size_name = style->m_arSizeNames[item.m_size_index];
    item.m_angle = copy.m_dAngle;
    item.m_fabric = fabric_split ? copy.m_strFabricKind : copy.m_strFabric;
    item.m_mirrored = copy.m_bMirrored ? 1 : 0;
    return item;
}
