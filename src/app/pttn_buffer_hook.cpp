#include "app/pttn_buffer_hook.h"

#include <vector>

#include "model/pttn.h"
#include "pieceops/buffer_builder.h"

namespace {

// The model's registration takes a plain function, which cannot carry the
// preference; this one object does.
pieceops::PttnBufferBuilder g_pttn_buffer_builder;

bool build_pttn_buffer(const CPttn& piece, const CRect& distances, int32_t sides, std::vector<CPoint>& out) {
    return g_pttn_buffer_builder(piece, distances, sides, out);
}

}  // namespace

void InstallPttnBufferBuilder(int32_t right_angle_pref) {
    g_pttn_buffer_builder = pieceops::PttnBufferBuilder(right_angle_pref);
    model::SetBufferOutlineBuilder(&build_pttn_buffer);
}
