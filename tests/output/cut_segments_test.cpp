#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/graded_item.h"
#include "model/pttn.h"
#include "model/pttn_element.h"
#include "output/cut_segments.h"

using output::CutSegmentRun;

namespace {

// An outline element of `count` points, each with an empty code array unless
// `codes` gives one.
CPttnElement outline_with(int count, const std::vector<int>& codes = {}) {
    CPttnElement e(model::kElemOutline);
    for (int i = 0; i < count; ++i) {
        CGradedItem p;
        p.AddSize(0, i * 100, 0);
        if (i < static_cast<int>(codes.size()))
            p.m_arSegCode.push_back(codes[i]);
        e.m_listItems.push_back(p);
    }
    return e;
}

std::vector<int32_t> codes_of(const CPttnElement& e) { return output::OutlineSegmentCodes(e.m_listItems); }

CCutSegRec rec(int from, int to, int forward, int order) {
    CCutSegRec r;
    r.m_nFrom = from;
    r.m_nTo = to;
    r.m_bForward = forward;
    r.m_nOrder = order;
    return r;
}

}  // namespace

TEST(CutSegmentCodes, WholeOutlineRecordCodesEveryPointButTheOneBeforeItsStart) {
    for (int a : {0, 3, 9}) {
        SCOPED_TRACE(a);
        CSetCutParaDlg dlg;
        dlg.m_arSegRecs = {{rec(a, a, 1, 1)}};
        CPttnElement e = outline_with(10, std::vector<int>(10, 7));
        dlg.WriteSegmentCodes(nullptr, 0, &e, 0);
        std::vector<int32_t> want(10, 1);
        want[(a + 9) % 10] = 0;
        EXPECT_EQ(codes_of(e), want);

        CSetCutParaDlg back;
        back.ReadSegmentCodes(0, e.m_listItems);
        ASSERT_EQ(back.m_arSegRecs.size(), 1u);
        EXPECT_EQ(back.m_arSegRecs[0], (std::vector<CCutSegRec>{rec(a, a, 1, 1)}));
    }
}

TEST(CutSegmentCodes, BackwardRecordCodesItsPointsButTheFirst) {
    CSetCutParaDlg dlg;
    dlg.m_arSegRecs = {{rec(5, 2, 0, 3)}};
    CPttnElement e = outline_with(8, std::vector<int>(8, 9));
    dlg.WriteSegmentCodes(nullptr, 0, &e, 0);
    EXPECT_EQ(codes_of(e), (std::vector<int32_t>{9, 9, -3, -3, -3, 9, 9, 9}));
}

TEST(CutSegmentCodes, WholeOutlineRecordClearsOnlyAPointThatHasACode) {
    CSetCutParaDlg dlg;
    dlg.m_arSegRecs = {{rec(2, 2, 1, 4)}};
    CPttnElement e = outline_with(5);  // no code arrays at all
    dlg.WriteSegmentCodes(nullptr, 0, &e, 0);
    EXPECT_TRUE(e.m_listItems[1].m_arSegCode.empty());
    EXPECT_EQ(codes_of(e), (std::vector<int32_t>{4, 0, 4, 4, 4}));

    // Backward from a point to itself clears that point and codes the rest.
    dlg.m_arSegRecs = {{rec(2, 2, 0, 1)}};
    CPttnElement f = outline_with(5, {5, 5, 5, 5, 5});
    dlg.WriteSegmentCodes(nullptr, 0, &f, 0);
    EXPECT_EQ(codes_of(f), (std::vector<int32_t>{-1, -1, 0, -1, -1}));
}

TEST(CutSegmentCodes, TwoRecordsGroupByOrderAndReadBack) {
    CSetCutParaDlg dlg;
    dlg.m_arSegRecs = {{rec(0, 4, 1, 2), rec(4, 0, 1, 1)}};
    CPttnElement e = outline_with(8);
    dlg.WriteSegmentCodes(nullptr, 0, &e, 0);
    EXPECT_EQ(codes_of(e), (std::vector<int32_t>{2, 2, 2, 2, 1, 1, 1, 1}));

    const auto groups = output::GroupCutSegmentRuns(codes_of(e));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].magnitude, 1);
    EXPECT_EQ(groups[0].runs, (std::vector<CutSegmentRun>{{1, 4, 0}}));
    EXPECT_EQ(groups[1].magnitude, 2);
    EXPECT_EQ(groups[1].runs, (std::vector<CutSegmentRun>{{2, 0, 4}}));

    CSetCutParaDlg back;
    back.ReadSegmentCodes(0, e.m_listItems);
    EXPECT_EQ(back.m_arSegRecs[0], (std::vector<CCutSegRec>{rec(4, 0, 1, 1), rec(0, 4, 1, 2)}));
}

TEST(CutSegmentCodes, RunScanTable) {
    const auto never = [](const std::vector<CutSegmentRun>&) { return false; };
    struct Case {
        std::vector<int32_t> codes;
        std::vector<CutSegmentRun> runs;
    };
    const Case cases[] = {
        // A gap of uncoded points: the run ends where the next begins.
        {{0, 0, 0, 1, 1, 1, 0, 0}, {{0, 0, 3}, {1, 3, 6}}},
        // A backward run reported in point order; the caller turns it round.
        {{0, 0, -3, -3, -3, 0, 0, 0}, {{0, 0, 2}, {-3, 2, 5}}},
        // Three runs, the last wrapping past the end.
        {{2, 2, 3, 3, 1, 1, 1, 2}, {{2, 7, 2}, {3, 2, 4}, {1, 4, 7}}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(output::ScanCutSegmentRuns(c.codes, never), c.runs);
}

TEST(CutSegmentCodes, BackwardRunsAreFiledLaterPointFirst) {
    const auto groups = output::GroupCutSegmentRuns({-1, -1, -1, 0, 2, 2, 2, 0});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].runs, (std::vector<CutSegmentRun>{{-1, 3, 0}}));
    EXPECT_EQ(groups[1].runs, (std::vector<CutSegmentRun>{{2, 4, 7}}));
}

TEST(CutSegmentCodes, OneCodeOnEveryPointIsTheWholeOutline) {
    const auto groups = output::GroupCutSegmentRuns({3, 3, 3, 3});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].runs, (std::vector<CutSegmentRun>{{3, 0, 0}}));
}

TEST(CutSegmentCodes, NoCodesMeansNoSegments) {
    EXPECT_EQ(CSetCutParaDlg::HasSegmentCodes(outline_with(6).m_listItems), 0);
    EXPECT_EQ(CSetCutParaDlg::HasSegmentCodes(outline_with(6, {0, 0, 0, 0, 0, 0}).m_listItems), 0);
    // Codes after the first point without an array are not looked at.
    EXPECT_EQ(CSetCutParaDlg::HasSegmentCodes(outline_with(6, {0, 0}).m_listItems), 0);
    EXPECT_EQ(CSetCutParaDlg::HasSegmentCodes(outline_with(6, {0, 2}).m_listItems), 1);
    const auto groups = output::GroupCutSegmentRuns({0, 0, 0});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0].runs.empty());
}

TEST(CutSegmentCodes, WritingStoresTheOutlineInThePiece) {
    CPttn piece;
    piece.SetRowCount(2);
    piece.m_arOutline.resize(2);
    CSetCutParaDlg dlg;
    dlg.m_arSegRecs = {{}, {rec(1, 1, 1, 1)}};
    CPttnElement e = outline_with(4);
    dlg.WriteSegmentCodes(&piece, 1, &e, 0);
    EXPECT_EQ(piece.m_arOutline[1], e);
    EXPECT_NE(piece.m_arOutline[0], e);
    dlg.WriteSegmentCodes(&piece, 1, &e, 1);  // a placed piece keeps row 0
    EXPECT_EQ(piece.m_arOutline[0], e);
}

TEST(CutParaDlg, StartValuesAndRecordEquality) {
    const CSetCutParaDlg dlg;
    EXPECT_EQ(dlg.m_nCutNo, 1);
    EXPECT_EQ(dlg.m_nSegOrder, 1);
    EXPECT_EQ(dlg.m_nDirection, 0);
    EXPECT_EQ(dlg.m_nScope, 0);
    EXPECT_EQ(dlg.m_pPttn, nullptr);
    EXPECT_EQ(dlg.m_bSymmetric | dlg.m_bShown | dlg.m_bReady | dlg.m_bOrderMode, 0);
    EXPECT_EQ(dlg.IsAllSizesScope(), 0);
    CSetCutParaDlg all;
    all.m_nScope = CSetCutParaDlg::kScopeAllSizes;
    EXPECT_EQ(all.IsAllSizesScope(), 1);

    const CCutSegRec fresh;
    EXPECT_EQ(fresh.m_nCode, 255);
    EXPECT_EQ(fresh.m_bForward, 1);
    EXPECT_EQ(fresh.m_nOrder, 0);
    CCutSegRec split = fresh;
    split.m_nCode = CCutSegRec::kSplitCode;
    EXPECT_NE(fresh, split);
    const std::vector<CCutSegRec> list{split};
    EXPECT_EQ(std::find(list.begin(), list.end(), fresh), list.end());
}
