#include "model/pttn_pleat.h"

CPttnPleat::CPttnPleat(int32_t kind) : m_nKind(kind) {
    if (kind == 1) {
        m_values.assign(11, 0);
        m_points.resize(6);
        m_lists.resize(3);
        m_segments.resize(1);
    } else if (kind == 2) {
        m_values.assign(12, 0);
        m_points.resize(14);
        m_lists.resize(7);
        m_segments.resize(2);
    }
}
