#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "model/fabric_repeat.h"
#include "model/pttn.h"
#include "stripe_fixture.h"

using namespace model_test;

namespace {

CPoint mark_phase(const CPttn& piece, int32_t key, const FabricRepeat& grid) {
    CPoint at;
    EXPECT_TRUE(piece.GetStripePoint(key, at));
    return grid.GetPosInFabricRepeat(at.x, at.y);
}

}  // namespace

// a at (1000, 2000) puts mark 1 at (1500, 2400): phase (0, 500).
// b at (3000, 100) puts mark 1 at (3200, 400): phase (400, 200).
TEST(PttnStripes, TargetAndShiftFollowThePlacedReference) {
    MarkedPieces f;
    CPttn* a = f.place(f.a, 1000, 2000);
    CPttn* b = f.place(f.b, 3000, 100);
    CPoint at;
    ASSERT_TRUE(b->GetStripePoint(1, at));
    EXPECT_EQ(at, CPoint(3200, 400));
    EXPECT_FALSE(b->GetStripePoint(7, at));

    CPttn::StripeMatch m;
    EXPECT_EQ(b->CalcStripeMatch({a, b}, nullptr, f.grid, m), 3);
    EXPECT_EQ(m.found_h, 1);
    EXPECT_EQ(m.found_v, 1);
    EXPECT_EQ(m.phase_h, 0);
    EXPECT_EQ(m.phase_v, 500);
    EXPECT_EQ(m.key_h, 1);
    EXPECT_EQ(m.key_v, 1);

    // The corner must sit at (300, 300) for the mark, (200, 300) further on, to reach (0, 500).
    EXPECT_EQ(b->CalcStripeShift(0, 500, 1, CPoint(), f.grid), CPoint(300, 300));
    // Measured from a corner 100 left and 50 below: (150, 900) - (400, 200) + (0, 500).
    EXPECT_EQ(b->CalcStripeShift(0, 500, 1, CPoint(-100, 50), f.grid), CPoint(350, 200));
    // A mark the piece lacks counts as lying on the corner.
    EXPECT_EQ(b->CalcStripeShift(0, 500, 9, CPoint(), f.grid), CPoint(0, 500));

    EXPECT_EQ(b->ApplyStripeShift({a, b}, f.grid), 1);
    EXPECT_EQ(b->GetStripeMatchPoint({a, b}, f.grid, at), 1);
    EXPECT_EQ(at, CPoint(3200, 400));
}

TEST(PttnStripes, AlignToStripesTakesTheShortestMoveInsideTheArea) {
    struct Row {
        const char* name;
        CPoint origin;        // of b
        int32_t room_below;   // area bottom past b's buffer rectangle; -1 unlimited
        CPoint move;
    };
    for (const Row& r : {Row{"nearest lattice point", {3000, 100}, -1, {300, 200}},
                         Row{"no room below: one repeat up", {3000, 100}, 100, {300, -400}},
                         Row{"negative coordinates", {-3000, -2500}, -1, {300, -200}}}) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* b = f.place(f.b, r.origin.x, r.origin.y);
        const CRect before = b->m_rcBuffer;
        CRect area(-100000, -100000, 100000, 100000);
        if (r.room_below >= 0)
            area.bottom = before.bottom + r.room_below;
        EXPECT_TRUE(b->AlignToStripes({a, b}, area, f.grid));
        EXPECT_EQ(b->m_rcBuffer.TopLeft(), before.TopLeft() + r.move);
        EXPECT_EQ(mark_phase(*b, 1, f.grid), CPoint(0, 500));
    }
}

TEST(PttnStripes, AlignToStripesLeavesThePieceWhenItCannot) {
    struct Row {
        const char* name;
        void (*change)(MarkedPieces&, CPttn& b, CRect& area);
    };
    for (const Row& r : {
             Row{"folded", [](MarkedPieces&, CPttn& b, CRect&) { b.m_rows[0].fold_mode = 1; }},
             Row{"matching off", [](MarkedPieces& f, CPttn&, CRect&) { f.grid.match_on = 0; }},
             Row{"area as small as the piece", [](MarkedPieces&, CPttn& b, CRect& area) { area = b.m_rcBuffer; }},
             Row{"area smaller than the piece",
                 [](MarkedPieces&, CPttn& b, CRect& area) { area = b.m_rcBuffer; area.right -= 10; }},
             Row{"fixed", [](MarkedPieces&, CPttn& b, CRect&) { b.m_bFixed = 1; }},
         }) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* b = f.place(f.b, 3000, 100);
        CRect area(-100000, -100000, 100000, 100000);
        r.change(f, *b, area);
        const CRect before = b->m_rcBuffer;
        EXPECT_FALSE(b->AlignToStripes({a, b}, area, f.grid));
        EXPECT_EQ(b->m_rcBuffer, before);
    }
}

// The move found is the shortest of the lattice: every neighbouring move
// that keeps the mark on its target is either outside the area or longer.
// Slanted grids and areas away from the piece make the best move lie on the
// edge of the area, far from the piece.
TEST(PttnStripes, AlignToStripesMoveIsShortestAmongItsLatticeNeighbours) {
    struct Row {
        const char* name;
        double alpha, beta;
        CRect area;
    };
    for (const Row& r : {Row{"upright, room all around", 0, 0, {-100000, -100000, 100000, 100000}},
                         Row{"slanted, room all around", 10, -5, {-100000, -100000, 100000, 100000}},
                         Row{"slanted, area far to the right", 10, -5, {40000, -20000, 60000, 30000}},
                         Row{"slanted, area far up and left", -20, 15, {-90000, -80000, -70000, -60000}},
                         Row{"upright, narrow strip below", 0, 0, {-50000, 9000, 50000, 10900}}}) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        f.grid.angle_h = r.alpha;
        f.grid.angle_v = r.beta;
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* b = f.place(f.b, 3000, 100);
        const CPoint target = mark_phase(*a, 1, f.grid);
        const CRect before = b->m_rcBuffer;
        ASSERT_TRUE(b->AlignToStripes({a, b}, r.area, f.grid));
        const CPoint move = b->m_rcBuffer.TopLeft() - before.TopLeft();
        const CPoint phase = mark_phase(*b, 1, f.grid);
        EXPECT_NEAR(phase.x, target.x, 2);
        EXPECT_NEAR(phase.y, target.y, 2);
        const auto fits = [&](CPoint m) {
            CRect moved = before;
            moved.OffsetRect(m.x, m.y);
            return moved.left >= r.area.left && moved.top >= r.area.top && moved.right <= r.area.right &&
                   moved.bottom <= r.area.bottom;
        };
        ASSERT_TRUE(fits(move));
        const auto length2 = [](CPoint p) { return static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y; };
        const CDblPoint u = f.grid.LatticeU(), v = f.grid.LatticeV();
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j) {
                const CPoint other(move.x + static_cast<int32_t>(std::lround(i * u.x + j * v.x)),
                                   move.y + static_cast<int32_t>(std::lround(i * u.y + j * v.y)));
                if ((i != 0 || j != 0) && fits(other)) {
                    EXPECT_GE(length2(other), length2(move) - 2.0 * std::sqrt(length2(move)) - 2.0)
                        << i << "," << j;
                }
            }
    }
}

// Repeats of a few hundredths of a millimetre over a marker-sized area give
// hundreds of thousands of lattice steps each way; the search stays quick.
TEST(PttnStripes, AlignToStripesWithTinyRepeatsOverALongMarker) {
    MarkedPieces f;
    f.grid.repeat_x = 7.0;
    f.grid.repeat_y = 3.0;
    f.grid.angle_h = 2.0;
    CPttn* a = f.place(f.a, 1000, 2000);
    CPttn* b = f.place(f.b, 3000, 100);
    const CPoint target = mark_phase(*a, 1, f.grid);
    const CRect before = b->m_rcBuffer;
    ASSERT_TRUE(b->AlignToStripes({a, b}, CRect(0, 0, 2000000, 300000), f.grid));
    const CPoint move = b->m_rcBuffer.TopLeft() - before.TopLeft();
    EXPECT_LE(std::abs(move.x) + std::abs(move.y), 10 + 7);
    const CPoint phase = mark_phase(*b, 1, f.grid);
    EXPECT_NEAR(phase.x, target.x, 1);
    EXPECT_NEAR(phase.y, target.y, 1);
}

TEST(PttnStripes, ZeroRepeatLeavesItsDirectionFree) {
    MarkedPieces f;
    CPttn* a = f.place(f.a, 1000, 2000);
    CPttn* b = f.place(f.b, 3000, 100);
    f.grid.repeat_y = 0.0;
    CPttn::StripeMatch m;
    EXPECT_EQ(b->CalcStripeMatch({a, b}, nullptr, f.grid, m), 2);
    EXPECT_EQ(m.found_h, 0);
    EXPECT_EQ(m.phase_v, 500);
    const CPoint before = b->m_rcBuffer.TopLeft();
    EXPECT_TRUE(b->AlignToStripes({a, b}, CRect(-100000, -100000, 100000, 100000), f.grid));
    EXPECT_EQ(b->m_rcBuffer.TopLeft(), before + CPoint(300, 0));

    // A repeat that only rounds to 0 counts as none.
    f.grid.repeat_y = 600.0;
    f.grid.repeat_x = 0.4;
    EXPECT_EQ(b->CalcStripeMatch({a, b}, nullptr, f.grid, m), 1);
}

TEST(PttnStripes, NoTargetWithoutAReferenceOfTheSameGarment) {
    struct Row {
        const char* name;
        void (*change)(MarkedPieces&, CPttn& a, std::vector<CPttn*>& list, std::vector<CPttn*>& group);
    };
    for (const Row& r : {
             Row{"matching off", [](MarkedPieces& f, CPttn&, std::vector<CPttn*>&, std::vector<CPttn*>&) {
                     f.grid.match_on = 0;
                 }},
             Row{"alone", [](MarkedPieces&, CPttn&, std::vector<CPttn*>& list, std::vector<CPttn*>&) {
                     list.erase(list.begin());
                 }},
             Row{"reference of another set", [](MarkedPieces&, CPttn& a, std::vector<CPttn*>&,
                                                std::vector<CPttn*>&) { a.m_iQueue = 2; }},
             Row{"reference of another size", [](MarkedPieces&, CPttn& a, std::vector<CPttn*>&,
                                                 std::vector<CPttn*>&) { a.m_rows[0].size_index = 1; }},
             Row{"reference moves with the group", [](MarkedPieces&, CPttn& a, std::vector<CPttn*>&,
                                                      std::vector<CPttn*>& group) { group.push_back(&a); }},
             Row{"marks no longer match", [](MarkedPieces& f, CPttn&, std::vector<CPttn*>&, std::vector<CPttn*>&) {
                     for (int32_t no : {1, 2})
                         f.mark_no(no).m_bMatchH = f.mark_no(no).m_bMatchV = 0;
                     f.regroup();
                 }},
         }) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        CPttn* a = f.place(f.a, 1000, 2000);
        CPttn* b = f.place(f.b, 3000, 100);
        std::vector<CPttn*> list{a, b};
        std::vector<CPttn*> group{b};
        r.change(f, *a, list, group);
        CPttn::StripeMatch m;
        m.phase_h = 77;
        EXPECT_EQ(b->CalcStripeMatch(list, &group, f.grid, m), 0);
        EXPECT_EQ(m.found_h, 0);
        EXPECT_EQ(m.phase_h, 77);
        if (group.size() == 1) {  // the two services take no group
            EXPECT_EQ(b->ApplyStripeShift(list, f.grid), 0);
            CPoint at(-5, -5);
            EXPECT_EQ(b->GetStripeMatchPoint(list, f.grid, at), 0);
            EXPECT_EQ(at, CPoint(-5, -5));
        }
    }
}

TEST(PttnStripes, OffsetsBetweenMarksTurnWithThePiece) {
    struct Row {
        const char* name;
        bool set_position;  // mark 1 sets (50, 100); else a's mark 1 is the reference
        double angle;       // of c
        CPoint phase;       // c's target for mark 2
    };
    // c carries mark 2, which lies (600, 0) from mark 1 on unturned pieces;
    // a quarter turn makes that (0, 600). Ry is 700 here.
    for (const Row& r : {Row{"set position", true, 0, {50, 700}}, Row{"set position, turned", true, 90, {650, 100}},
                         Row{"placed reference", false, 0, {300, 100}},
                         Row{"placed reference, turned", false, 90, {200, 500}}}) {
        SCOPED_TRACE(r.name);
        MarkedPieces f;
        f.grid.repeat_y = 700.0;
        if (r.set_position) {
            f.mark_no(1).m_bSetPosH = f.mark_no(1).m_bSetPosV = 1;
            f.mark_no(1).m_nPosH = 50;
            f.mark_no(1).m_nPosV = 100;
        }
        CPttn* a = f.place(f.a, 1000, 2000);  // mark 1 at (1500, 2400): phase (300, 500)
        CPttn* c = f.place(f.c, 5000, 5000, r.angle);
        std::vector<CPttn*> list{c};
        if (!r.set_position)
            list.push_back(a);
        CPttn::StripeMatch m;
        ASSERT_EQ(c->CalcStripeMatch(list, nullptr, f.grid, m), 3);
        EXPECT_EQ(CPoint(m.phase_h, m.phase_v), r.phase);
        EXPECT_EQ(m.key_h, 2);
        EXPECT_EQ(m.key_v, 2);
        EXPECT_TRUE(c->AlignToStripes(list, CRect(-100000, -100000, 100000, 100000), f.grid));
        EXPECT_EQ(mark_phase(*c, 2, f.grid), r.phase);
    }
}

TEST(PttnStripes, MatchStripesNeedsAPartnerInTheRunOrASetPosition) {
    MarkedPieces f;
    CPttn* a = f.place(f.a, 0, 0);
    CPttn* b = f.place(f.b, 0, 0);
    CPttn* c = f.place(f.c, 0, 0);
    CPttn* turned_c = f.place(f.c, 0, 0, 90);
    struct Row {
        const char* name;
        CPttn* piece;
        std::vector<CPttn*> run;
        int bits;
        CPttn::StripeMatchRecord record;
    };
    for (const Row& r : {Row{"first mark of the group", b, {a, b}, 3, {1, 1, 0, 0}},
                         Row{"mark 2 lies 600 along", c, {b, c}, 3, {2, 2, 0, 600}},
                         Row{"turned: 600 across", turned_c, {b, turned_c}, 3, {2, 2, 600, 0}},
                         Row{"partner of another set still counts", c, {a, c}, 3, {2, 2, 0, 600}},
                         Row{"alone", c, {c}, 0, {9, 9, 9, 9}}}) {
        SCOPED_TRACE(r.name);
        CPttn::StripeMatchRecord out{9, 9, 9, 9};
        a->m_iQueue = 4;
        EXPECT_EQ(r.piece->MatchStripes(r.run, f.grid, out), r.bits);
        EXPECT_EQ(out.point_h, r.record.point_h);
        EXPECT_EQ(out.point_v, r.record.point_v);
        EXPECT_EQ(out.value_h, r.record.value_h);
        EXPECT_EQ(out.value_v, r.record.value_v);
    }
    // A set position binds without a partner, in its own direction only.
    f.mark_no(2).m_bMatchV = 0;
    f.mark_no(2).m_bSetPosV = 1;
    f.regroup();
    CPttn::StripeMatchRecord out;
    EXPECT_EQ(c->MatchStripes({c}, f.grid, out), 2);
    f.grid.match_on = 0;
    EXPECT_EQ(c->MatchStripes({c}, f.grid, out), 0);
}
