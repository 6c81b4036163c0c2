#pragma once
// Scratch of the shape import: the caller's coordinates are copied into one
// point list and cleaned there; nothing stays between calls.
#include "engine/geometry/outline_scanner.h"
#include "engine/geometry/point_list.h"

namespace qlk {

struct import_workspace_t {
    point_list_t points;
    outline_scanner_t scanner;

    import_workspace_t() { scanner_init(scanner); }
};

}  // namespace qlk
