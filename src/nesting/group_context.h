#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/point.h"
#include "geometry/size.h"
#include "model/fabric_repeat.h"
#include "model/pttn.h"

// What the group moves read besides their arguments: one per marker, built by
// the caller (the own nesting worker or the UI thread) and passed by reference,
// so the moves keep no state of their own and two threads never share one.
namespace nesting {

struct GroupMoveContext {
    // The fabric's stripe and plaid repeat of the marker.
    FabricRepeat grid;
    // The marker rectangle, allowance and contour test of the overlap tests.
    model::OverlapArea area;
    // Stripe matching mode handed to CalcStripeAlignShift by the group
    // placement (the pushes take theirs as an argument).
    int32_t match_mode = 0;
    // The marker definition's maximum overlap x 100: how far a piece lying in
    // another's inner contour may reach past it during a free push.
    double contour_allowance = 0.0;
    // The marker view's placed pieces: what a lattice push must not run into.
    // Null: only the border test applies.
    const std::vector<CPttn*>* marker_placed = nullptr;
    // Stands in for a repeat length below 0.0001 in GetRepeatCellAt.
    CSize marker_size;
    // The marker view's free-position search: moves the pieces onto the
    // nearest free position of the stripe repeat when matching (the stripe
    // option, 0 for none) asks for it, and returns the move. Empty: no move.
    std::function<CPoint(const std::vector<CPttn*>& pieces, int32_t stripe_option)> find_free_position;
};

}  // namespace nesting
