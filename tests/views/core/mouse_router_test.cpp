// The tool registry and the mouse routing of the three working views.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit_fixture.h"
#include "nesting/nest_run_state.h"
#include "views/core/mouse_router.h"
#include "views/core/view_tool.h"

namespace {

using namespace views;
using view_test::EditFixture;

struct RecordingTool : CViewTool {
    using CViewTool::CViewTool;
    std::vector<std::string> calls;
    std::function<void(const std::string&, CPoint)> on_event;
    void note(const char* name, ToolView& view, CPoint p) {
        calls.push_back(std::string(name) + (view.kind() == ToolView::kMarker ? "@m" : view.kind() == ToolView::kBuffer ? "@b" : "@x"));
        if (on_event)
            on_event(name, p);
    }
    void OnMarkerLButtonDown(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnMarkerLButtonDown(v, f, p); note("down", v, p); }
    void OnMarkerLButtonUp(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnMarkerLButtonUp(v, f, p); note("up", v, p); }
    void OnMarkerMouseMove(ToolView& v, unsigned, CPoint p) override { note("move", v, p); }
    void OnMarkerRButtonDown(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnMarkerRButtonDown(v, f, p); note("rdown", v, p); }
    void OnMarkerRButtonUp(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnMarkerRButtonUp(v, f, p); note("rup", v, p); }
    void OnBufferLButtonDown(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnBufferLButtonDown(v, f, p); note("down", v, p); }
    void OnBufferLButtonUp(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnBufferLButtonUp(v, f, p); note("up", v, p); }
    void OnBoxLButtonDown(ToolView& v, unsigned f, CPoint p) override { CViewTool::OnBoxLButtonDown(v, f, p); note("down", v, p); }
};

struct FakeView : ToolView {
    Kind k;
    int captures = 0;
    int releases = 0;
    int cursor = 0;
    std::vector<CRect> cells;
    FakeView(ToolContext& t, Kind kind) : ToolView(t), k(kind) {}
    Kind kind() const override { return k; }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { ++releases; }
    void SetCursor(int id) override { cursor = id; }
    std::vector<CRect> BoxCells() const override { return cells; }
};

struct FakeHost : RouterHost {
    bool carrying = false;
    CPttn* under = nullptr;
    bool Carrying() const override { return carrying; }
    CPttn* PieceAtPoint(CPoint) const override { return under; }
};

struct FakePlacing : BoxPlacing {
    int calls = 0;
    void PlaceBoxPieceAtPoint(CPoint) override { ++calls; }
};

struct RouterFixture : EditFixture {
    ToolContext tools;
    std::map<int, RecordingTool*> by_mode;
    FakeView marker_view{tools, ToolView::kMarker};
    FakeView buffer_view{tools, ToolView::kBuffer};
    FakeView box_view{tools, ToolView::kBox};
    FakeHost host;
    FakePlacing placing;
    MarkerMouseRouter mouse{tools, marker_view, host, doc, edit, *settings};
    BufferMouseRouter buffer_mouse{tools, buffer_view, host, doc, edit, *settings};
    BoxMouseRouter box_mouse{tools, box_view, host, doc, edit, *settings};

    RouterFixture() {
        RegisterTools(tools, [this](int mode) {
            auto tool = std::make_unique<RecordingTool>(mode);
            by_mode[mode] = tool.get();
            return tool;
        });
        mouse.m_pBoxPlacing = &placing;
    }
    RecordingTool& tool(int mode) { return *by_mode.at(mode); }
};

TEST(ToolRegistry, OrderAndActiveTool) {
    ToolContext tools;
    tools.m_bMeasuring = true;
    RegisterTools(tools, [](int) { return std::unique_ptr<CViewTool>(); });
    std::vector<int> modes;
    for (const auto& t : tools.tools())
        modes.push_back(t->m_nMode);
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 5, 6, 3, 4, 2, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_FALSE(tools.m_bMeasuring);
    for (int mode = 0; mode <= 14; ++mode) {
        tools.m_nToolMode = mode;
        CViewTool* active = tools.GetActiveTool();
        if (mode == kToolNone)
            EXPECT_EQ(active, nullptr);
        else
            ASSERT_TRUE(active && active->m_nMode == mode);
    }
}

TEST(ToolDefaults, CaptureReleaseAndBoxCursor) {
    ToolContext tools;
    CViewTool tool(0);
    FakeView box(tools, ToolView::kBox);
    box.cells = {CRect(0, 0, 100, 80), CRect(100, 0, 180, 80)};
    tool.OnBoxLButtonDown(box, MK_LBUTTON, CPoint(5, 6));
    EXPECT_EQ(box.captures, 1);
    EXPECT_EQ(tool.m_ptDown, CPoint(5, 6));
    EXPECT_EQ(tool.m_ptLast, CPoint(5, 6));
    tool.OnBoxMouseMove(box, 0, CPoint(150, 500));
    EXPECT_EQ(box.cursor, 0);
    tool.OnBoxMouseMove(box, 0, CPoint(179, 500));
    EXPECT_EQ(box.cursor, IDC_SIZEWE);
    tool.OnBoxLButtonUp(box, 0, CPoint(179, 500));
    EXPECT_EQ(box.releases, 1);
    // A release without a press (the mode changed in between) is harmless.
    FakeView marker(tools, ToolView::kMarker);
    tool.OnMarkerLButtonUp(marker, 0, CPoint(1, 1));
    EXPECT_EQ(marker.releases, 1);
}

TEST(ToolHelpers, SelectionBound) {
    EditFixture f;
    ToolContext tools;
    CPttn& a = f.place(1000, 2000, 500, 500);
    CPttn& b = f.place(3000, 500, 1000, 400);
    EXPECT_EQ(CalcPttnListBound(tools, {&a, &b}), CRect(1000, 500, 4000, 2500));
    EXPECT_EQ(tools.m_rcSelBound, CRect(1000, 500, 4000, 2500));
    EXPECT_EQ(CalcPttnListBound(tools, {}), CRect(0, 0, 0, 0));
}

TEST(MarkerRouting, SnapshotOnPressExceptMeasuring) {
    for (int mode : {kToolSelect, kToolMeasure}) {
        RouterFixture f;
        CPttn& p = f.place(1000, 1000, 1000, 1000);
        f.select({&p});
        f.tools.m_nToolMode = mode;
        f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
        EXPECT_EQ(f.tool(mode).calls, std::vector<std::string>{"down@m"});
        EXPECT_EQ(f.doc.m_lstUndoSnapshot.size(), mode == kToolMeasure ? 0u : 1u);
        EXPECT_EQ(f.marker_view.captures, 1);
    }
}

TEST(MarkerRouting, ClickModeOneStepFromPickUpToDrop) {
    RouterFixture f;
    f.settings->Preferences.MovePress = 0;
    CPttn& p = f.place(1000, 1000, 1000, 1000);
    const CRect start = p.m_rcOutline;
    f.select({&p});
    RecordingTool& tool = f.tool(kToolSelect);
    int clicks = 0;
    tool.on_event = [&](const std::string& name, CPoint at) {
        if (name == "up" && ++clicks == 1)
            f.host.carrying = true;  // picked up
        if (name == "move" && f.host.carrying)
            p.MoveBy(at.x - p.m_rcOutline.left, 0, false);
        if (name == "up" && clicks == 2) {
            f.host.carrying = false;  // dropped
            f.doc.m_nPendingUndoType = 1;
        }
    };
    f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(1100, 1100));
    f.mouse.OnLButtonUp(0, CPoint(1100, 1100));
    EXPECT_TRUE(f.doc.m_arUndo.empty());
    f.mouse.OnMouseMove(0, CPoint(5000, 1100));
    f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(8000, 1100));  // the drop's press: no new snapshot
    f.mouse.OnMouseMove(MK_LBUTTON, CPoint(8000, 1100));
    f.mouse.OnLButtonUp(0, CPoint(8000, 1100));
    ASSERT_EQ(f.doc.m_arUndo.size(), 1u);
    const CUndoRecord& rec = *f.doc.m_arUndo[0];
    EXPECT_EQ(rec.m_nType, 1);
    ASSERT_EQ(rec.m_before.size(), 1u);
    EXPECT_EQ(rec.m_before[0]->m_rcOutline, start);  // from the pick-up
    EXPECT_EQ(p.m_rcOutline.left, 8000);
    EXPECT_EQ(f.doc.m_nPendingUndoType, -1);
}

TEST(MarkerRouting, TransferThatCameBackRecordsAMove) {
    RouterFixture f;
    CPttn& p = f.place(1000, 1000, 1000, 1000);
    f.select({&p});
    f.tool(kToolSelect).on_event = [&](const std::string& name, CPoint) {
        if (name == "up") {
            p.MoveBy(500, 0, false);
            f.doc.m_nPendingUndoType = 8;
        }
    };
    f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    f.mouse.OnLButtonUp(0, CPoint(10, 10));
    ASSERT_EQ(f.doc.m_arUndo.size(), 1u);
    EXPECT_EQ(f.doc.m_arUndo[0]->m_nType, 1);
}

TEST(MarkerRouting, DoubleClickPlacesOrRemoves) {
    for (int mode : {kToolSelect, kToolZoom}) {
        RouterFixture f;
        f.tools.m_nToolMode = mode;
        f.mouse.OnLButtonDblClk(MK_LBUTTON, CPoint(10, 10));
        EXPECT_EQ(f.placing.calls, mode == kToolSelect ? 1 : 0);
    }
    RouterFixture f;
    CPttn& p = f.take(1000, 1000, 1000, 1000);
    f.select({&p});
    f.host.under = &p;
    f.mouse.OnLButtonDblClk(MK_LBUTTON, CPoint(10, 10));
    EXPECT_EQ(f.placing.calls, 0);
    EXPECT_TRUE(f.marker->m_placed.empty());
    EXPECT_EQ(f.doc.m_arUndo.back()->m_nType, 3);
}

TEST(MarkerRouting, BusyAndNoToolIgnoreTheMouse) {
    RouterFixture f;
    g_pNestRun->m_bIdle = false;
    f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    f.mouse.OnLButtonUp(0, CPoint(10, 10));
    f.mouse.OnRButtonDown(MK_RBUTTON, CPoint(10, 10));
    g_pNestRun->m_bIdle = true;
    // Moves still reach the tool while a run goes on; not while a nesting
    // dialog is busy.
    f.mouse.OnMouseMove(0, CPoint(10, 10));
    EXPECT_EQ(f.tool(kToolSelect).calls, std::vector<std::string>{"move@m"});
    bool busy = true;
    const int index = nesting::RegisterNestDialogBusy([&] { return busy; });
    f.mouse.OnMouseMove(0, CPoint(10, 10));
    EXPECT_EQ(f.tool(kToolSelect).calls.size(), 1u);
    nesting::UnregisterNestDialogBusy(index);

    f.tools.m_nToolMode = kToolNone;
    f.mouse.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    f.mouse.OnRButtonDown(MK_RBUTTON, CPoint(10, 10));
    EXPECT_EQ(f.marker_view.captures, 0);
}

TEST(BufferRouting, PendingActionsOfTheBufferMarker) {
    struct Case {
        int pending, recorded;
    };
    for (const Case c : {Case{9, 10}, Case{2, 15}}) {
        RouterFixture f;
        auto copy = f.place(1000, 1000, 1000, 1000).Clone();
        f.marker->m_placed.clear();
        CPttn* p = copy.get();
        f.marker->m_buffer.push_back(std::move(copy));
        std::vector<CPttn*> sel{p};
        f.doc.SelectInBuffer(&sel);
        f.tool(kToolSelect).on_event = [&](const std::string& name, CPoint) {
            if (name == "up") {
                p->MoveBy(300, 0, false);
                f.doc.m_nPendingUndoType = c.pending;
            }
        };
        f.buffer_mouse.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
        f.buffer_mouse.OnLButtonUp(0, CPoint(10, 10));
        ASSERT_EQ(f.doc.m_arUndo.size(), 1u);
        EXPECT_EQ(f.doc.m_arUndo[0]->m_nType, c.recorded);
    }
}

TEST(BoxRouting, PressSelectsTheSelectTool) {
    RouterFixture f;
    f.tools.m_nToolMode = kToolZoom;
    f.box_mouse.OnLButtonDown(MK_LBUTTON, CPoint(3, 3));
    EXPECT_EQ(f.tools.m_nToolMode, kToolSelect);
    EXPECT_EQ(f.tool(kToolSelect).calls, std::vector<std::string>{"down@x"});
    EXPECT_TRUE(f.tool(kToolZoom).calls.empty());
}

}  // namespace
