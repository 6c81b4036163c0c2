#include "document/undo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/marker_doc.h"
#include "document/pttn_box_list.h"
#include "model/pttn.h"
#include "model/style.h"
#include "platform/prompt.h"

namespace {

// A document with one active marker "F", one style of two sizes and three
// rectangular pieces, and the edits the views make, each recorded the way
// the views record it.
struct UndoFixture {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    CMarker* marker = nullptr;
    CStyle* style = nullptr;
    std::vector<CPttn*> pieces;
    std::vector<std::string> repaints;

    explicit UndoFixture(int plies = 1) {
        auto m = std::make_unique<CMarker>();
        m->m_name = "F";
        m->m_def.m_plies = plies;
        marker = doc.m_set.Add(std::move(m));
        auto st = std::make_unique<CStyle>();
        st->m_strName = "S";
        st->m_nResolution = 10;
        st->SetSizeCount(2);
        st->m_arSizeNames = {"M", "L"};
        style = st.get();
        marker->m_styles.push_back(std::move(st));
        for (int i = 0; i < 3; ++i)
            pieces.push_back(&add_piece("P" + std::to_string(i), 100 + 20 * i, 50));
        doc.ActivateMarker(0);
        doc.m_pPttnBox->Rebuild();
        doc.m_view_host.repaint = [this](DocViewHost::View v, bool) { repaints.push_back(std::to_string(v)); };
        doc.RecordUndo(0);  // as after opening a file
    }

    CPttn& add_piece(const std::string& name, int32_t w, int32_t h) {
        auto p = std::make_unique<CPttn>();
        p->m_strPttnName = name;
        p->SetRowCount(2);
        for (int r = 0; r < 2; ++r) {
            PttnRow& row = p->m_rows[static_cast<size_t>(r)];
            row.size_index = r;
            row.name = name;
            row.remaining = 40;
            CPttnElement outline(model::kElemOutline);
            for (const CPoint& pt : std::vector<CPoint>{{0, 0}, {w + r * 10, 0}, {w + r * 10, h}, {0, h}}) {
                CGradedItem item;
                item.AddSize(0, pt.x, pt.y);
                outline.m_listItems.push_back(item);
            }
            p->m_arOutline.push_back(outline);
        }
        return *style->AddPttn(std::move(p));
    }

    CMarker::PttnList& list(bool buffer) { return buffer ? marker->m_buffer : marker->m_placed; }
    int plies() const { return doc.m_def.m_plies; }

    void select(CPttn* p, bool buffer) {
        std::vector<CPttn*> one{p};
        if (buffer)
            doc.SelectInBuffer(&one);
        else
            doc.SelectOnMarker(&one);
    }

    // Placed from the box (type 2, or 15 on the buffer marker).
    CPttn* add(int piece, int row, bool buffer) {
        std::unique_ptr<CPttn> copy = pieces[static_cast<size_t>(piece)]->CloneRows(row, true);
        CPttn* p = copy.get();
        p->m_iQueue = 1;
        document::TakePttn(*p, plies());
        list(buffer).push_back(std::move(copy));
        select(p, buffer);
        doc.RecordUndo(buffer ? 15 : 2);
        return p;
    }
    void move(CPttn* p, bool buffer, int32_t dx, int32_t dy) {
        select(p, buffer);
        doc.SnapshotSelection();
        p->MoveBy(dx, dy, true);
        doc.RecordUndo(buffer ? 10 : 1);
    }
    void flip(CPttn* p, bool buffer) {
        select(p, buffer);
        doc.SnapshotSelection();
        p->Flip(0, nullptr, true);
        doc.RecordUndo(buffer ? 11 : 4);
    }
    // A fold as the views make it: the copy counts half from now on.
    void fold(CPttn* p, bool buffer) {
        select(p, buffer);
        doc.SnapshotSelection();
        p->m_rows[0].fold_mode = 1;
        p->MoveBy(3, 0, true);
        PttnRow& row = p->m_pStylePttn->m_rows[static_cast<size_t>(model::GetPttnSizeRow(*p))];
        row.remaining += plies() / 2;
        row.placed -= plies() / 2;
        doc.RecordUndo(buffer ? 13 : 6);
    }
    void erase(CPttn* p, bool buffer) {
        select(p, buffer);
        doc.RecordUndo(buffer ? 16 : 3);
        doc.SelectOnMarker(nullptr);
        document::ReturnPttn(*p, plies());
        auto& l = list(buffer);
        l.erase(std::find_if(l.begin(), l.end(), [&](const auto& q) { return q.get() == p; }));
    }
    void transfer(CPttn* p, bool from_buffer) {
        select(p, from_buffer);
        doc.SnapshotSelection();
        auto& from = list(from_buffer);
        auto it = std::find_if(from.begin(), from.end(), [&](const auto& q) { return q.get() == p; });
        list(!from_buffer).push_back(std::move(*it));
        from.erase(it);
        select(p, !from_buffer);
        doc.RecordUndo(from_buffer ? 9 : 8);
    }
    void nest(int count, bool empty_buffer) {
        CMarker::PttnList result;
        for (int i = 0; i < count; ++i) {
            result.push_back(pieces[static_cast<size_t>(i % 3)]->CloneRows(i % 2, true));
            result.back()->MoveBy(1000 * i, 0, true);
        }
        doc.RecordNestingStep(std::move(result), empty_buffer);
    }

    // Everything undo must put back, independent of list order.
    std::string state() const {
        std::vector<std::string> lines;
        for (int b = 0; b < 2; ++b)
            for (const auto& p : b ? marker->m_buffer : marker->m_placed) {
                std::ostringstream s;
                s << b << ' ' << (p->m_pStylePttn ? p->m_pStylePttn->m_strPttnName : "-") << ' '
                  << p->m_rows[0].size_index << ' ' << p->m_offset_x << ',' << p->m_offset_y << ' ' << p->m_dAngle
                  << ' ' << p->m_bMirrored << ' ' << p->m_rows[0].fold_mode << ' ' << p->m_iQueue;
                for (const CPoint& pt : p->m_ptsOutline)
                    s << ' ' << pt.x << ':' << pt.y;
                lines.push_back(s.str());
            }
        std::sort(lines.begin(), lines.end());
        for (const CPttn* p : pieces) {
            std::ostringstream s;
            s << "box " << p->m_strPttnName << ' ' << p->m_arPlacedCopies.size();
            for (const PttnRow& r : p->m_rows)
                s << ' ' << r.remaining << '/' << r.placed;
            lines.push_back(s.str());
        }
        std::string out;
        for (const auto& l : lines)
            out += l + "\n";
        return out;
    }
};

TEST(Undo, StepsThatChangeNothingRecordNothingAndKeepTheRedoTail) {
    UndoFixture f;
    CPttn* p = f.add(0, 0, false);
    f.move(p, false, 100, 0);
    f.doc.OnEditUndo();
    ASSERT_EQ(f.doc.m_nUndoIndex, 1);
    ASSERT_EQ(f.doc.m_arUndo.size(), 3u);

    f.move(p, false, 0, 0);  // a click
    // There and back within one gesture.
    f.select(p, false);
    f.doc.SnapshotSelection();
    p->MoveBy(70, 0, true);
    p->MoveBy(-70, 0, true);
    f.doc.RecordUndo(1);
    // The set number alone.
    f.select(p, false);
    f.doc.SnapshotSelection();
    p->m_iQueue = 9;
    f.doc.RecordUndo(1);

    EXPECT_EQ(f.doc.m_nUndoIndex, 1);
    EXPECT_EQ(f.doc.m_arUndo.size(), 3u);
    EXPECT_TRUE(f.doc.OnUpdateEditRedo());
    EXPECT_TRUE(f.doc.m_lstUndoSnapshot.empty());
    EXPECT_EQ(f.doc.m_nPendingUndoType, -1);
    f.doc.OnEditRedo();
    EXPECT_EQ(p->m_offset_x, 100);
}

TEST(Undo, ShortSnapshotCountsAsChange) {
    UndoFixture f;
    CPttn* a = f.add(0, 0, false);
    CPttn* b = f.add(1, 0, false);
    f.select(a, false);
    f.doc.SnapshotSelection();
    std::vector<CPttn*> both{a, b};
    f.doc.SelectOnMarker(&both);
    f.doc.RecordUndo(1);
    EXPECT_EQ(f.doc.m_arUndo.size(), 4u);
}

TEST(Undo, HistoryKeepsTwentyFiveRecords) {
    UndoFixture f;
    CPttn* p = f.add(0, 0, false);  // step 1
    for (int i = 2; i <= 24; ++i)
        f.move(p, false, 10, 0);
    ASSERT_EQ(f.doc.m_nUndoIndex, 24);
    ASSERT_EQ(f.doc.m_arUndo.size(), 25u);
    f.move(p, false, 10, 0);  // the 25th step drops the base record
    EXPECT_EQ(f.doc.m_arUndo.size(), 25u);
    EXPECT_EQ(f.doc.m_nUndoIndex, 24);
    int undone = 0;
    while (f.doc.OnUpdateEditUndo()) {
        f.doc.OnEditUndo();
        ++undone;
    }
    EXPECT_EQ(undone, 24);
    // The add, now the oldest record, is never undone.
    EXPECT_EQ(p->m_offset_x, 0);
    EXPECT_EQ(f.marker->m_placed.size(), 1u);
}

TEST(Undo, AllTwentyFourStepsUndoBackToTheOpenedFile) {
    UndoFixture f;
    const std::string opened = f.state();
    CPttn* p = f.add(0, 0, false);
    for (int i = 2; i <= 24; ++i)
        f.move(p, false, 10, 0);
    while (f.doc.OnUpdateEditUndo())
        f.doc.OnEditUndo();
    EXPECT_EQ(f.doc.m_nUndoIndex, 0);
    EXPECT_EQ(f.state(), opened);
}

TEST(Undo, DeleteAfterMoveThenUndoTwiceRestoresTheOlderPose) {
    UndoFixture f;
    CPttn* p = f.add(0, 0, false);
    f.move(p, false, 500, 30);
    f.erase(p, false);
    EXPECT_TRUE(f.marker->m_placed.empty());
    EXPECT_EQ(f.pieces[0]->m_rows[0].remaining, 40);
    f.doc.OnEditUndo();
    ASSERT_EQ(f.marker->m_placed.size(), 1u);
    CPttn* back = f.marker->m_placed[0].get();
    EXPECT_EQ(back->m_offset_x, 500);
    EXPECT_EQ(f.pieces[0]->m_rows[0].placed, 1);
    EXPECT_EQ(f.doc.m_marker_selection, std::vector<CPttn*>{back});
    f.doc.OnEditUndo();
    EXPECT_EQ(back->m_offset_x, 0);
    EXPECT_EQ(back->m_offset_y, 0);
    f.doc.OnEditRedo();
    f.doc.OnEditRedo();
    EXPECT_TRUE(f.marker->m_placed.empty());
    EXPECT_EQ(f.pieces[0]->m_rows[0].remaining, 40);
}

TEST(Undo, FoldUndoMovesHalfThePliesTruncated) {
    UndoFixture f(5);
    CPttn* p = f.add(0, 1, false);
    const PttnRow& row = f.pieces[0]->m_rows[1];
    ASSERT_EQ(row.placed, 5);
    f.fold(p, false);
    const int32_t remaining = row.remaining;
    const int32_t placed = row.placed;
    f.doc.OnEditUndo();
    EXPECT_EQ(row.remaining, remaining - 2);
    EXPECT_EQ(row.placed, placed + 2);
    EXPECT_EQ(p->m_rows[0].fold_mode, 0);
    f.doc.OnEditRedo();
    EXPECT_EQ(row.remaining, remaining);
    EXPECT_EQ(row.placed, placed);
    EXPECT_EQ(p->m_rows[0].fold_mode, 1);
}

TEST(Undo, NestingStepRestoresThePreviousLayoutAndPlacesTheResultAgain) {
    UndoFixture f;
    CPttn* a = f.add(0, 0, false);
    f.move(a, false, 100, 0);
    f.add(1, 1, true);
    const std::string before = f.state();
    f.nest(4, true);
    EXPECT_EQ(f.marker->m_placed.size(), 4u);
    EXPECT_TRUE(f.marker->m_buffer.empty());
    EXPECT_EQ(f.pieces[1]->m_rows[1].placed, 1);  // the buffer copy gave its ply back, a result copy took one
    EXPECT_TRUE(f.doc.m_modified);
    const std::string after = f.state();
    f.doc.m_modified = false;
    f.doc.OnEditUndo();
    EXPECT_EQ(f.state(), before);
    EXPECT_TRUE(f.doc.m_modified);
    f.doc.OnEditRedo();
    EXPECT_EQ(f.state(), after);
    f.doc.OnEditUndo();
    f.doc.OnEditUndo();  // the buffer add
    EXPECT_TRUE(f.marker->m_buffer.empty());
    EXPECT_EQ(f.pieces[1]->m_rows[1].placed, 0);
    f.doc.OnEditUndo();  // the move
    EXPECT_EQ(a->m_offset_x, 0);
}

TEST(Undo, UndoingAMarkerStepClearsTheBufferSelection) {
    UndoFixture f;
    CPttn* a = f.add(0, 0, false);
    CPttn* b = f.add(1, 0, true);
    f.move(a, false, 5, 0);
    std::vector<CPttn*> sel{b};
    f.doc.SelectInBuffer(&sel);
    f.repaints.clear();
    f.doc.OnEditUndo();
    EXPECT_EQ(a->m_offset_x, 0);
    EXPECT_TRUE(f.doc.m_buffer_selection.empty());
    EXPECT_EQ(b->m_bSelected, 0);
    EXPECT_EQ(f.doc.m_marker_selection, std::vector<CPttn*>{a});
    EXPECT_NE(std::find(f.repaints.begin(), f.repaints.end(), std::to_string(DocViewHost::kBuffer)),
              f.repaints.end());
    // Without a buffer selection the buffer marker is left alone.
    f.doc.OnEditRedo();
    f.repaints.clear();
    f.doc.OnEditUndo();
    EXPECT_EQ(f.repaints, std::vector<std::string>{std::to_string(DocViewHost::kMarker)});
}

TEST(Undo, CommandsFollowTheirEnableRules) {
    struct Case {
        const char* what;
        bool nesting;
        bool dialog_busy;
        int tool;
        bool undo;
    };
    const Case cases[] = {
        {"idle", false, false, 0, true},     {"nesting runs", true, false, 0, false},
        {"dialog busy", false, true, 0, false}, {"cutting order", false, false, 9, false},
        {"table matching", false, false, 13, false}, {"another tool", false, false, 12, true},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        EXPECT_FALSE(f.doc.OnUpdateEditUndo()) << "index 0";
        f.add(0, 0, false);
        f.doc.m_view_host.nest_running = [&] { return c.nesting; };
        f.doc.m_view_host.nest_dialog_busy = [&] { return c.dialog_busy; };
        f.doc.m_view_host.current_tool = [&] { return c.tool; };
        EXPECT_EQ(f.doc.OnUpdateEditUndo(), c.undo) << c.what;
        EXPECT_FALSE(f.doc.OnUpdateEditRedo()) << c.what;
        f.doc.m_view_host.nest_running = nullptr;
        f.doc.m_view_host.nest_dialog_busy = nullptr;
        f.doc.m_view_host.current_tool = nullptr;
        f.doc.OnEditUndo();
        f.doc.m_view_host.nest_running = [&] { return c.nesting; };
        f.doc.m_view_host.nest_dialog_busy = [&] { return c.dialog_busy; };
        f.doc.m_view_host.current_tool = [&] { return c.tool; };
        EXPECT_EQ(f.doc.OnUpdateEditRedo(), c.undo) << c.what;
    }
}

TEST(Undo, DragInProgressRecordsNothing) {
    UndoFixture f;
    CPttn* p = f.add(0, 0, false);
    f.doc.m_view_host.drag_in_progress = [](DocViewHost::View v) { return v == DocViewHost::kBuffer; };
    f.doc.m_nPendingUndoType = 1;
    f.move(p, false, 10, 0);
    EXPECT_EQ(f.doc.m_arUndo.size(), 2u);
    EXPECT_EQ(f.doc.m_nPendingUndoType, 1);
    EXPECT_EQ(f.doc.m_lstUndoSnapshot.size(), 1u);
}

// Random edits, then undo to the start and redo to the end, with and
// without the history reaching its cap.
TEST(Undo, RandomEditSequencesUndoAndRedoExactly) {
    for (int steps : {12, 60}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            UndoFixture f(4);
            std::mt19937 rng(seed);
            const auto pick = [&](bool buffer) -> CPttn* {
                auto& l = f.list(buffer);
                if (l.empty())
                    return nullptr;
                return l[rng() % l.size()].get();
            };
            std::vector<std::string> states{f.state()};
            for (int i = 0; i < steps; ++i) {
                const bool buffer = rng() % 3 == 0;
                CPttn* p = pick(buffer);
                const unsigned op = p ? rng() % 7 : 0;
                switch (op) {
                    case 0: f.add(static_cast<int>(rng() % 3), static_cast<int>(rng() % 2), buffer); break;
                    case 1: f.move(p, buffer, static_cast<int32_t>(rng() % 500), static_cast<int32_t>(rng() % 90)); break;
                    case 2: f.flip(p, buffer); break;
                    case 3:
                        if (p->m_rows[0].fold_mode == 0)
                            f.fold(p, buffer);
                        else
                            f.move(p, buffer, 1, 1);
                        break;
                    case 4: f.erase(p, buffer); break;
                    case 5: f.transfer(p, buffer); break;
                    default: f.nest(1 + static_cast<int>(rng() % 4), rng() % 2 == 0); break;
                }
                states.push_back(f.state());
            }
            const int recorded = f.doc.m_nUndoIndex;
            ASSERT_GT(recorded, 6) << "seed " << seed;
            const size_t first = states.size() - 1 - static_cast<size_t>(recorded);
            while (f.doc.OnUpdateEditUndo())
                f.doc.OnEditUndo();
            ASSERT_EQ(f.state(), states[first]) << "seed " << seed << " steps " << steps;
            while (f.doc.OnUpdateEditRedo())
                f.doc.OnEditRedo();
            ASSERT_EQ(f.state(), states.back()) << "seed " << seed << " steps " << steps;
        }
    }
}

TEST(Undo, TakeAndReturnMoveThePliesOfTheSizeRow) {
    UndoFixture f(6);
    std::unique_ptr<CPttn> copy = f.pieces[2]->CloneRows(1, true);
    document::TakePttn(*copy, 6);
    EXPECT_EQ(f.pieces[2]->m_rows[1].placed, 6);
    EXPECT_EQ(f.pieces[2]->m_arPlacedCopies, std::vector<CPttn*>{copy.get()});
    document::ReturnPttn(*copy, 6);
    copy->m_rows[0].fold_mode = 2;
    document::TakePttn(*copy, 6);
    EXPECT_EQ(f.pieces[2]->m_rows[1].placed, 3);
    EXPECT_EQ(f.pieces[2]->m_rows[1].remaining, 37);
    document::ReturnPttn(*copy, 6);
    EXPECT_TRUE(f.pieces[2]->m_arPlacedCopies.empty());
    EXPECT_EQ(f.pieces[2]->m_rows[1].remaining, 40);
}

}  // namespace

// A full history of large nesting steps must not hold a private copy of every
// piece's points: the clones share them with the pieces until these change.
TEST(Undo, ClonesSharePointsUntilThePieceChanges) {
    UndoFixture f;
    f.nest(3, false);
    const CUndoRecord& rec = *f.doc.m_arUndo.back();
    ASSERT_EQ(rec.m_after.size(), 3u);
    ASSERT_EQ(rec.m_affected.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(rec.m_after[i]->m_arOutline[0].m_listItems.shares_with(rec.m_affected[i]->m_arOutline[0].m_listItems));

    CPttn* live = rec.m_affected[0];
    const CPttn& clone = *rec.m_after[0];
    const int32_t x = clone.m_arOutline[0].m_listItems[1].m_arX[0];
    live->m_arOutline[0].m_listItems[1].m_arX[0] = x + 500;
    EXPECT_EQ(clone.m_arOutline[0].m_listItems[1].m_arX[0], x);
    EXPECT_FALSE(clone.m_arOutline[0].m_listItems.shares_with(live->m_arOutline[0].m_listItems));
}
