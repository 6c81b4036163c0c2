#pragma once
// A style with three pieces carrying stripe marks, and placed copies of them.
#include <memory>
#include <vector>

#include "model/fabric_repeat.h"
#include "model/pttn.h"
#include "model/style.h"
#include "test_pieces.h"

namespace model_test {

// Pieces (style units = 0.01 mm):
//   a 2000 x 1000, mark 1 at (500, 400);
//   b 1000 x 1000, mark 1 at (200, 300), mark 2 at (800, 300);
//   c 1000 x 1000, mark 2 at (100, 100).
// Marks 1 and 2 match in both directions and form one group through b, mark
// 2 lying (600, 0) from mark 1. Every piece has a grain line along +x.
// The grid is upright from (0, 0): Rx 1000, Ry 600, matching on.
struct MarkedPieces {
    std::unique_ptr<CStyle> style = make_style(1);
    CPttn* a = nullptr;
    CPttn* b = nullptr;
    CPttn* c = nullptr;
    FabricRepeat grid{1, 0.0, 0.0, 0.0, 0.0, 1000.0, 600.0};
    std::vector<std::unique_ptr<CPttn>> copies;

    MarkedPieces() {
        style->m_arStripeMarks.resize(1);
        style->m_arStripeGroups.resize(1);
        a = add_piece(*style, {rectangle(2000, 1000)});
        mark(a, {500, 400}, 1, 1);
        b = add_piece(*style, {rectangle(1000, 1000)});
        mark(b, {200, 300}, 1, 1);
        mark(b, {800, 300}, 2, 2);
        c = add_piece(*style, {rectangle(1000, 1000)});
        mark(c, {100, 100}, 1, 2);
        for (CPttn* p : {a, b, c})
            p->AddElement(graded_element(model::kElemGrainLine, {{{0, 500}, {1000, 500}}}));
        for (int32_t no : {1, 2}) {
            auto m = std::make_unique<CStripeMark>();
            m->m_nNo = no;
            m->m_bMatchH = m->m_bMatchV = 1;
            style->m_arStripeMarks[0].push_back(std::move(m));
        }
        regroup();
    }

    CStripeMark& mark_no(int32_t no) { return *style->m_arStripeMarks[0][static_cast<size_t>(no - 1)]; }
    void regroup() {
        style->ResetStripeGroups(0);
        style->MergeStripeGroups(0);
    }

    static void mark(CPttn* piece, CPoint at, int32_t number, int32_t mark_no) {
        auto e = graded_element(model::kElemDrillHole, {{at}});
        e->m_arNo = {number};
        e->m_arStripeMarkNo = {mark_no};
        piece->AddElement(std::move(e));
    }

    // A placed copy of set 1 with its origin at (x, y), turned by `angle`.
    CPttn* place(CPttn* piece, double x, double y, double angle = 0.0) {
        auto copy = piece->CloneRows(0, true);
        copy->m_offset_x = x;
        copy->m_offset_y = y;
        copy->m_dAngle = angle;
        copy->m_iQueue = 1;
        copy->Rebuild();
        copies.push_back(std::move(copy));
        return copies.back().get();
    }
};

}  // namespace model_test
