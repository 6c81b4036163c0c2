#pragma once
// The plain copy of the marker that the support layer's dump writer prints.
#include "engine/model/marker.h"
#include "engine/support/marker_dump.h"

namespace qlk {

marker_dump_t make_marker_dump(const marker_t& m);

}  // namespace qlk
