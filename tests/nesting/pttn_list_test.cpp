#include "nesting/pttn_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "document/marker_doc.h"
#include "geometry/polyline.h"
#include "nest_pieces.h"
#include "nesting/nest_records.h"
#include "platform/prompt.h"

using namespace nest_test;
using namespace nesting;

TEST(NestRecords, LevelParams) {
    struct Row { const char* name; int32_t level; NestLevelParams expected; };
    const NestLevelParams untouched{-7, -7, -7.0, -7.0, -7, -7.0};
    for (const Row& r : {Row{"fast", 0, {1, 1, 0.85, 0.5, 1, 0.6}}, Row{"normal", 1, {1, 2, 0.85, 0.5, 100, 0.7}},
                         Row{"fine", 2, {1, 8, 0.85, 0.5, 200, 0.6}}, Row{"level 3", 3, untouched},
                         Row{"level -1", -1, untouched}}) {
        SCOPED_TRACE(r.name);
        NestLevelParams p = untouched;
        GetNestLevelParams(r.level, p.sort_mode, p.candidates, p.key_ratio, p.depth_factor, p.profile_bands,
                           p.pass_factor);
        EXPECT_EQ(p.sort_mode, r.expected.sort_mode);
        EXPECT_EQ(p.candidates, r.expected.candidates);
        EXPECT_EQ(p.key_ratio, r.expected.key_ratio);
        EXPECT_EQ(p.depth_factor, r.expected.depth_factor);
        EXPECT_EQ(p.profile_bands, r.expected.profile_bands);
        EXPECT_EQ(p.pass_factor, r.expected.pass_factor);
    }
}

TEST(PttnList, AreaOfPointArrayIgnoresOrientation) {
    // The shoelace area of the kernel, taken without its sign, is the list's area.
    const std::vector<CPoint> square = rect_ring(0, 0, 100, 100);
    const std::vector<CPoint> reversed(square.rbegin(), square.rend());
    EXPECT_EQ(std::fabs(geometry::PolygonArea(square)), 10000.0);
    EXPECT_EQ(std::fabs(geometry::PolygonArea(reversed)), 10000.0);
    EXPECT_EQ(geometry::PolygonArea(std::vector<CPoint>{{0, 0}, {100, 100}}), 0.0);
}

TEST(PttnList, RemoveItemsTakesFirstOccurrencePerItem) {
    auto a = make_box(0, 0, 1, 1), b = make_box(0, 0, 1, 1), c = make_box(0, 0, 1, 1);
    std::vector<CPttn*> list = {a.get(), b.get(), a.get(), c.get()};
    RemoveListItems(list, {a.get()});
    EXPECT_EQ(list, (std::vector<CPttn*>{b.get(), a.get(), c.get()}));
    list = {a.get(), b.get(), a.get(), c.get()};
    RemoveListItems(list, {a.get(), a.get(), b.get()});
    EXPECT_EQ(list, (std::vector<CPttn*>{c.get()}));
    RemoveListItem(list, a.get());
    EXPECT_EQ(list, (std::vector<CPttn*>{c.get()}));
}

TEST(PttnList, BoundRectAndCollectInRect) {
    EXPECT_EQ(GetPttnListBoundRect({}), CRect());
    auto a = make_box(0, 0, 100, 100);      // touches the query rectangle at its corner
    auto b = make_box(300, 50, 400, 80);    // touches along the query's right edge
    auto c = make_box(301, 0, 350, 40);     // one unit clear
    auto d = make_box(150, 150, 160, 160);  // inside, but excluded
    EXPECT_EQ(GetPttnListBoundRect({b.get()}), b->m_rcBuffer);
    EXPECT_EQ(GetPttnListBoundRect({a.get(), b.get(), c.get()}), CRect(0, 0, 400, 100));
    const CRect query(100, 100, 300, 300);
    std::vector<CPttn*> found = {c.get()};
    const std::vector<CPttn*> exclude = {d.get()};
    CollectPttnsInRect({a.get(), b.get(), c.get(), d.get()}, query, found, &exclude);
    EXPECT_EQ(found, (std::vector<CPttn*>{c.get(), a.get()}));
    found.clear();
    CollectPttnsInRect({d.get(), b.get()}, CRect(150, 0, 300, 150), found, nullptr);
    EXPECT_EQ(found, (std::vector<CPttn*>{d.get(), b.get()}));
}

TEST(PttnList, ExtremeSizeFollowsTurnRights) {
    auto piece = make_box(0, 0, 300, 500);
    piece->SetRowCount(1);
    const std::vector<CPttn*> list = {piece.get()};
    struct Row { const char* name; int32_t rotate_free; bool limit; int32_t mode; bool maximum; int32_t expected; };
    for (const Row& r : {Row{"max width, turnable", 2, true, 2, true, 500},
                         Row{"max width, one way", 0, true, 2, true, 300},
                         Row{"max width, limit off", 0, false, 2, true, 500},
                         Row{"min height, turnable", 3, true, 1, false, 300},
                         Row{"min height, one way", 1, true, 1, false, 500},
                         Row{"mode 3 min", 0, true, 3, false, 300}}) {
        SCOPED_TRACE(r.name);
        piece->m_rows[0].rotate_free = r.rotate_free;
        EXPECT_EQ(GetPttnListExtremeSize(list, r.mode, r.maximum, r.limit), r.expected);
    }
    EXPECT_EQ(GetPttnListExtremeSize({}, 1, true, true), INT32_MIN);
    EXPECT_EQ(GetPttnListExtremeSize({}, 1, false, true), INT32_MAX);
}

TEST(PttnList, ClipRectToRect) {
    EXPECT_EQ(ClipRectToRect(CRect(100, 80, 0, 0), CRect(50, 50, 200, 200)), CRect(50, 50, 100, 80));
    const CRect apart = ClipRectToRect(CRect(0, 0, 10, 10), CRect(20, 30, 40, 50));
    EXPECT_TRUE(apart.left > apart.right && apart.top > apart.bottom);
}

TEST(PttnList, ProfilesFromSideGapsAndLeftOfProfile) {
    auto piece = make_piece({{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 100}, {0, 100}});
    auto other = make_box(0, 0, 1, 1);
    std::vector<CPttnSideGaps> records(3);
    records[0].m_pttn = piece.get();
    records[0].m_y_bands = {CRect(0, 0, 50, 50)};
    records[1].m_pttn = other.get();
    records[2].m_pttn = piece.get();
    records[2].m_y_bands = {CRect(0, 0, 100, 50), CRect(0, 50, 60, 100)};
    EXPECT_EQ(FindSideGapsOfPttn(records, piece.get()), &records[0]);
    EXPECT_EQ(FindSideGapsOfPttn(records, nullptr), nullptr);
    CSideRunArray profile = {{1, 2, 3}};
    EXPECT_EQ(LoadProfileFromSideGaps(nullptr, records, profile, true), 0);
    EXPECT_EQ(profile, (CSideRunArray{{1, 2, 3}}));
    ASSERT_EQ(LoadProfileFromSideGaps(piece.get(), records, profile, true), 1);
    EXPECT_EQ(profile, (CSideRunArray{{100, 0, 50}, {60, 50, 100}}));

    // A box lying exactly on the profile's x values.
    auto box = make_box(0, 0, 100, 100);
    EXPECT_EQ(IsPttnLeftOfProfile(*box, {{100, 0, 50}, {100, 50, 100}}), 1);
    // The notch point (60, 50) lies on the boundary between the runs and past
    // the lower one's x only once: still left.
    const CSideRunArray three = {{200, -100, 0}, {100, 0, 50}, {60, 50, 100}, {200, 100, 300}};
    EXPECT_EQ(IsPttnLeftOfProfile(*piece, three), 1);
    // Pushed 10 right, the wide part passes the upper run inside its range.
    piece->MoveBy(10, 0, true);
    EXPECT_EQ(IsPttnLeftOfProfile(*piece, three), 0);
    // A boundary pass on the first run fails.
    auto dot = make_piece({{150, 0}, {150, 0}, {150, 0}});
    EXPECT_EQ(IsPttnLeftOfProfile(*dot, {{100, 0, 50}, {200, 50, 100}}), 0);
}

TEST(PttnList, ListEdits) {
    auto a = make_box(0, 0, 10, 10), b = make_box(0, 0, 10, 10), c = make_box(0, 0, 10, 10);
    std::vector<CPttn*> target = {c.get()};
    PrependTwoLists({a.get()}, {b.get(), c.get()}, target);
    EXPECT_EQ(target, (std::vector<CPttn*>{c.get(), b.get(), a.get(), c.get()}));
    std::vector<CPttn*> unique = {b.get()};
    AppendUniquePtrs({a.get(), b.get(), a.get(), c.get()}, unique);
    EXPECT_EQ(unique, (std::vector<CPttn*>{b.get(), a.get(), c.get()}));
    RemovePtrsInList(unique, nullptr);
    EXPECT_EQ(unique.size(), 3u);
    const std::vector<CPttn*> gone = {a.get(), c.get()};
    RemovePtrsInList(target, &gone);
    EXPECT_EQ(target, (std::vector<CPttn*>{b.get()}));
    a->m_bSelected = b->m_bSelected = 1;
    std::vector<CPttn*> selection = {a.get(), b.get()};
    DeselectPttnList(selection);
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(a->m_bSelected + b->m_bSelected, 0);
}

TEST(PttnList, OffsetAndNudgeLeaveHeldPieces) {
    auto free_piece = make_box(0, 0, 10, 10), locked = make_box(0, 0, 10, 10);
    locked->m_locked = 1;
    const std::vector<CPttn*> list = {free_piece.get(), locked.get()};
    OffsetPttnList(list, 5, -3);
    EXPECT_EQ(free_piece->m_rcBuffer, CRect(5, -3, 15, 7));
    EXPECT_EQ(locked->m_rcBuffer, CRect(0, 0, 10, 10));
    struct Row { const char* name; int32_t dir, distance; CPoint moved; };
    for (const Row& r : {Row{"left", 0, 4, {-4, 0}}, Row{"right", 1, 4, {4, 0}}, Row{"up", 2, 4, {0, -4}},
                         Row{"down", 3, 4, {0, 4}}, Row{"no distance", 0, 0, {0, 0}},
                         Row{"negative distance", 1, -5, {0, 0}}, Row{"unknown direction", 7, 4, {0, 0}}}) {
        SCOPED_TRACE(r.name);
        auto p = make_box(0, 0, 10, 10);
        NudgePttnList({p.get(), locked.get()}, r.dir, r.distance);
        EXPECT_EQ(p->m_rcBuffer.TopLeft(), r.moved);
        EXPECT_EQ(locked->m_rcBuffer.TopLeft(), CPoint(0, 0));
    }
}

TEST(PttnList, CommonPushDir) {
    struct Row { const char* name; std::vector<int32_t> codes; int32_t expected; };
    for (const Row& r : {Row{"empty", {}, 0}, Row{"none set", {0, 0}, 0}, Row{"agreeing", {0, 2, 0, 2}, 2},
                         Row{"mixed", {1, 2, 1}, 5}, Row{"one", {3}, 3}}) {
        SCOPED_TRACE(r.name);
        std::vector<std::unique_ptr<CPttn>> pieces;
        for (int32_t c : r.codes) {
            pieces.push_back(make_box(0, 0, 1, 1));
            pieces.back()->m_nFoldSide = c;
        }
        EXPECT_EQ(GetCommonPushDir(raw(pieces)), r.expected);
    }
}

TEST(PttnList, MarkerAndBufferPieces) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    std::vector<CPttn*> list;
    CollectMarkerAndBufferPttns(doc, list);
    PrependMarkerPttns(doc, list);
    EXPECT_TRUE(list.empty()) << "no active marker";
    doc.m_set.Add(std::make_unique<CMarker>());
    doc.ActivateMarker(0);
    doc.PlacedPttns()->push_back(make_box(0, 0, 1, 1));
    doc.PlacedPttns()->push_back(make_box(0, 0, 1, 1));
    doc.BufferPttns()->push_back(make_box(0, 0, 1, 1));
    CPttn* p0 = (*doc.PlacedPttns())[0].get();
    CPttn* p1 = (*doc.PlacedPttns())[1].get();
    CPttn* b0 = (*doc.BufferPttns())[0].get();
    auto extra = make_box(0, 0, 1, 1);
    list = {extra.get()};
    CollectMarkerAndBufferPttns(doc, list);
    EXPECT_EQ(list, (std::vector<CPttn*>{extra.get(), p0, p1, b0}));
    list = {extra.get()};
    PrependMarkerPttns(doc, list);
    EXPECT_EQ(list, (std::vector<CPttn*>{p1, p0, extra.get()}));
}
