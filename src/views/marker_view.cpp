#include "views/marker_view.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "appcore/marker_app_settings.h"
#include "document/marker_doc.h"
#include "views/core/pttn_colors.h"
#include "views/core/pttn_cut_path.h"
#include "views/overlap_dialog.h"
#include "views/tool_cursor.h"
#include "views/qt_draw_output.h"

CMarkerView* g_pMarkerView = nullptr;

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= views::MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= views::MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= views::MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= views::MK_CONTROL;
    return flags;
}

// The view as the tools, the routing and the editing core see it.
class CMarkerView::Sides : public views::ToolView, public views::RouterHost, public views::EditHost {
public:
    Sides(CMarkerView& view, views::ToolContext& tools) : views::ToolView(tools), m_view(view) {}

    // ToolView
    Kind kind() const override { return kMarker; }
    void CaptureMouse() override {
        m_view.viewport()->grabMouse();
        m_view.m_bGrabbed = true;
    }
    void ReleaseMouse() override {
        if (m_view.m_bGrabbed)
            m_view.viewport()->releaseMouse();
        m_view.m_bGrabbed = false;
    }
    void SetCursor(int id) override { m_view.viewport()->setCursor(ToolCursor(id)); }
    void Invalidate() override { m_view.invalidate(); }
    void UpdateMarkerStatus() override { m_view.UpdateMarkerStatus(); }
    bool ShowsDrawing() const override { return m_view.m_doc && m_view.m_doc->m_PlotImport.m_drawing_shown; }

    // RouterHost
    CPttn* PieceAtPoint(CPoint client) const override { return m_view.PieceAtPoint(client); }
    CPoint ScreenToMarker(CPoint client) const override {
        m_view.mapping().ScreenToMarker(client);
        return client;
    }
    CRect InnerClientRect() const override { return m_view.m_viewport.GetInnerClientRect(); }
    void ShowMousePosition(CPoint client) override {
        const int tool = m_view.tools().m_nToolMode;
        // The measuring and the two rotating tools write the message pane themselves.
        const bool tool_writes_pane = tool >= views::kToolMeasure && tool <= views::kToolRotateMouse;
        if (m_view.m_doc && m_view.m_status && !tool_writes_pane)
            m_view.m_status(views::kPaneMessage,
                            views::MousePositionText(m_view.m_settings, *m_view.m_doc, ScreenToMarker(client)));
    }

    // EditHost
    void RedrawPttnRect(CPttn& piece, bool on_buffer) override {
        if (!on_buffer)
            m_view.RedrawPttnRect(piece);
    }
    void InvalidateMarker(bool) override { m_view.invalidate(); }
    void Beep() override { QApplication::beep(); }

private:
    CMarkerView& m_view;
};

namespace {

// A wheel notch as Qt reports it.
constexpr int kWheelNotch = 120;

QRect to_qrect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CMarkerView::CMarkerView(CMarkerAppSettings& settings, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_settings(settings),
      m_viewport(*this, settings.MarkerView, settings.BufferView),
      m_pieces(settings, m_no_styles),
      m_drawer(settings, m_pieces),
      m_texts(settings, settings, m_pieces, m_screen_measurer) {
    views::connect_pttn_texts(m_pieces, m_texts);
    m_drawer.m_draw_marker_texts = [this](views::DrawOutput& out) {
        if (m_doc && m_doc->m_annotations)
            m_texts.DrawMarkerTexts(out, m_doc->m_annotations->texts);
    };
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    set_tools(nullptr);
    g_pMarkerView = this;
}

CMarkerView::~CMarkerView() {
    if (m_doc)
        m_doc->m_view_host = DocViewHost{};
    if (g_pMarkerView == this)
        g_pMarkerView = nullptr;
}

void CMarkerView::SetDocument(CMarkerDoc* doc) {
    // The tip describes pieces of the content shown until now.
    HideOverlapTip();
    if (m_doc && m_doc != doc)
        m_doc->m_view_host = DocViewHost{};
    m_doc = doc;
    m_pieces.set_styles(doc ? doc->m_styles : m_no_styles);
    views::connect_pttn_cut_path(m_pieces, doc);
    m_drawer.set_document(doc);
    connect_document();
    refresh_marker();
    invalidate();
}

void CMarkerView::set_tools(views::ToolContext* tools) {
    if (!tools) {
        if (!m_own_tools) {
            m_own_tools = std::make_unique<views::ToolContext>();
            views::RegisterTools(*m_own_tools, [](int) { return std::unique_ptr<views::CViewTool>(); });
        }
        tools = m_own_tools.get();
    }
    m_tools = tools;
    m_sides = std::make_unique<Sides>(*this, *m_tools);
    connect_document();
}

void CMarkerView::set_box_placing(views::BoxPlacing* placing) {
    m_box_placing = placing;
    if (m_router)
        m_router->m_pBoxPlacing = placing;
}

void CMarkerView::connect_document() {
    m_router.reset();
    m_edit.reset();
    if (!m_doc || !m_sides)
        return;
    m_edit = std::make_unique<views::MarkerEdit>(*m_doc, m_settings, *m_sides);
    m_router = std::make_unique<views::MarkerMouseRouter>(*m_tools, *m_sides, *m_sides, *m_doc, *m_edit, m_settings);
    m_router->m_pBoxPlacing = m_box_placing;
    // What undo and redo ask of the marker view.
    DocViewHost& host = m_doc->m_view_host;
    host.drag_in_progress = [this](DocViewHost::View v) {
        return v == DocViewHost::kMarker && m_router && m_router->host.Carrying();
    };
    host.nest_running = [] { return views::MarkerEdit::NestRunning(); };
    host.nest_dialog_busy = [] { return views::MarkerEdit::NestDialogBusy(); };
    host.current_tool = [this] { return m_tools->m_nToolMode; };
    host.recheck_all_overlaps = [this](DocViewHost::View v) {
        if (v == DocViewHost::kMarker && m_edit)
            m_edit->MarkOverlappingPieces();
    };
    host.collect_overlaps = [this](DocViewHost::View v, const std::vector<CPttn*>& pieces) {
        if (!m_edit)
            return;
        if (v == DocViewHost::kMarker)
            m_edit->CollectOverlaps(pieces);
        else
            m_edit->CollectBufferOverlaps(pieces);
    };
    host.update_overlap_flags = [this](DocViewHost::View v) {
        if (!m_edit)
            return;
        if (v == DocViewHost::kMarker)
            m_edit->UpdateOverlapFlags();
        else
            m_edit->UpdateBufferOverlapFlags();
    };
    host.update_marker_status = [this] { UpdateMarkerStatus(); };
    host.repaint = [this](DocViewHost::View v, bool) {
        if (v == DocViewHost::kMarker)
            invalidate();
    };
}

void CMarkerView::OnRemoveSelected() {
    if (m_edit && m_edit->OnUpdateRemoveSelected())
        m_edit->OnRemoveSelected();
}

void CMarkerView::OnClearMarker() {
    if (m_edit && m_edit->OnUpdateClearMarker())
        m_edit->OnClearMarker();
}

void CMarkerView::OnCheckOverlap(int mode) {
    if (m_edit)
        m_edit->CheckOverlaps(mode);
}

void CMarkerView::OnCheckOverlapCommand() {
    COverlapDialog dialog(m_settings, this);
    if (dialog.exec() == QDialog::Accepted)
        OnCheckOverlap(dialog.logic().m_nMode);
}

bool CMarkerView::ConfirmBeforeOutput() { return m_edit && m_edit->ConfirmBeforeOutput(); }

void CMarkerView::SetRubberRect(const CRect& client) {
    // The old and the new figure are repainted from the marker picture: no
    // exclusive-or drawing.
    CRect old = m_rcRubber;
    old.InflateRect(2, 2);
    viewport()->update(to_qrect(old));
    m_rcRubber = client;
    CRect now = client;
    now.InflateRect(2, 2);
    viewport()->update(to_qrect(now));
}

void CMarkerView::refresh_marker() {
    if (!m_doc)
        return;
    const CMarkerDef& d = m_doc->m_def;
    m_viewport.set_marker(d.m_length, d.m_width, m_doc->m_figures.used_length, d.m_shrink_x, d.m_shrink_y);
    m_viewport.set_pixel_aspect(m_pixel_aspect);
}

void CMarkerView::OnUpdate(int hint) {
    refresh_marker();
    m_viewport.OnUpdate(hint);
    emit ruler_changed(true, true);
}

void CMarkerView::UpdateMarkerStatus() {
    if (!m_doc)
        return;
    const views::PlacedExtent before = views::UpdateMarkerFigures(m_settings, *m_doc, m_status);
    refresh_marker();
    if (before.used_length != m_doc->m_figures.used_length || before.used_width != m_doc->m_figures.bottom_edge ||
        m_settings.Preferences.ShowLastMarkerLength) {
        // Only the strips of the old and the new line are repainted.
        invalidate_length_strip(before.used_length);
        invalidate_length_strip(m_doc->m_figures.used_length);
        if (m_settings.Preferences.ShowMaxY)
            viewport()->update();
    }
}

void CMarkerView::invalidate_length_strip(int32_t length) {
    if (length == 0)
        return;
    CPoint top(length, 0);
    mapping().MarkerToScreen(top);
    viewport()->update(QRect(top.x - 3, 0, 7, viewport()->height()));
}

void CMarkerView::InvalidatePieces() { viewport()->update(); }

void CMarkerView::RedrawPttnRect(const CPttn& piece) {
    CRect r = piece.m_rcBuffer;
    mapping().MarkerToScreenRect(r);
    r.InflateRect(2, 2);
    viewport()->update(to_qrect(r));
}

void CMarkerView::ZoomAtPoint(CRect rect, bool bStep) {
    refresh_marker();
    m_viewport.ZoomAtPoint(rect, bStep);
}

void CMarkerView::OnZoomOut() {
    refresh_marker();
    if (!m_viewport.ZoomOut())
        OnShowAllMarkerPttns();
}

void CMarkerView::OnShowAllMarkerPttns() {
    refresh_marker();
    m_viewport.ToggleFitPlaced();
}

void CMarkerView::ShowOverlapTip() {
    if (!m_pOverlapTip) {
        m_pOverlapTip = new QLabel(viewport());
        m_pOverlapTip->setObjectName(QStringLiteral("OverlapTip"));
        m_pOverlapTip->setForegroundRole(QPalette::ToolTipText);
        m_pOverlapTip->setBackgroundRole(QPalette::ToolTipBase);
        m_pOverlapTip->setAutoFillBackground(true);
        m_pOverlapTip->hide();
    }
    const std::string text =
        m_doc ? views::OverlapTipText(m_settings, *m_doc, m_doc->m_marker_selection) : std::string();
    if (text.empty()) {
        HideOverlapTip();
        return;
    }
    CRect r;
    for (const CPttn* p : m_doc->m_marker_selection)
        r.UnionRect(r, p->m_rcOutline);
    mapping().MarkerToScreenRect(r);
    const QString label = QString::fromStdString(text);
    const QSize extent = m_pOverlapTip->fontMetrics().size(0, label);
    const int w = extent.width();
    const int h = extent.height();
    const QRect client = viewport()->rect();
    const CPoint centre = r.CenterPoint();
    // Right of the pieces, else left of them, else over their middle.
    int x = centre.x;
    if (r.right + w + 3 < client.right() + 1)
        x = r.right + 3;
    else if (client.left() < r.left - w - 3)
        x = r.left - w - 3;
    const int y = centre.y + h - h / 2 < client.bottom() + 1 ? centre.y - h / 2 : r.top;
    const QPoint at(x, y);
    if (m_pOverlapTip->isVisible() && m_pOverlapTip->pos() == at && m_pOverlapTip->text() == label)
        return;
    m_pOverlapTip->setText(label);
    m_pOverlapTip->resize(extent);
    m_pOverlapTip->move(at);
    m_pOverlapTip->show();
    if (m_viewport.m_bSizeChanged) {
        m_viewport.m_bSizeChanged = false;
        invalidate();
    }
}

void CMarkerView::HideOverlapTip() {
    if (m_pOverlapTip)
        m_pOverlapTip->hide();
}

CPttn* CMarkerView::PieceAtPoint(CPoint client) const {
    if (!m_doc)
        return nullptr;
    CMarker::PttnList* placed = m_doc->PlacedPttns();
    if (!placed)
        return nullptr;
    mapping().ScreenToMarker(client);
    return views::PieceAtMarkerPoint(*placed, client);
}

void CMarkerView::SelectPiece(CPttn* piece, bool bAdd, bool bGroup) {
    if (!m_doc)
        return;
    std::vector<CPttn*>& selection = m_doc->m_marker_selection;
    if (!bAdd) {
        for (CPttn* p : selection) {
            p->m_bSelected = 0;
            RedrawPttnRect(*p);
        }
        selection.clear();
    }
    if (!piece)
        return;
    CMarker::PttnList* placed = m_doc->PlacedPttns();
    if (piece->m_bOverlap && placed) {
        // An overlapping piece goes to the head, so a click finds it first.
        auto it = std::find_if(placed->begin(), placed->end(), [&](const auto& p) { return p.get() == piece; });
        if (it != placed->end())
            std::rotate(placed->begin(), it, it + 1);
    }
    auto select = [&](CPttn* p) {
        if (p->m_bSelected)
            return;
        selection.insert(selection.begin(), p);
        p->m_bSelected = 1;
        RedrawPttnRect(*p);
    };
    select(piece);
    if (bGroup && piece->m_nGroupId != 0 && placed) {
        for (const auto& p : *placed)
            if (p->m_nGroupId == piece->m_nGroupId)
                select(p.get());
    }
}

void CMarkerView::DeselectPiece(CPttn* piece) {
    if (!m_doc || !piece)
        return;
    std::vector<CPttn*>& selection = m_doc->m_marker_selection;
    auto drop = [&](CPttn* p) {
        selection.erase(std::remove(selection.begin(), selection.end(), p), selection.end());
        p->m_bSelected = 0;
        RedrawPttnRect(*p);
    };
    drop(piece);
    if (piece->m_nGroupId == 0)
        return;
    const std::vector<CPttn*> rest = selection;
    for (CPttn* p : rest)
        if (p->m_nGroupId == piece->m_nGroupId)
            drop(p);
}

void CMarkerView::render(QPainter& painter, const QRect& update) {
    painter.fillRect(update, views::to_qcolor(views::SchemeColor(m_settings, 0)));
    if (!m_doc || !m_bDrawEnabled || m_bPrinting || m_doc->m_iActiveMarker < 0)
        return;
    const CRect inner = m_viewport.GetInnerClientRect();
    if (inner.Width() <= 1 || inner.Height() <= 1)
        return;
    refresh_marker();
    CRect marker = m_viewport.m_rcMarker;
    mapping().MarkerToScreenRect(marker);
    painter.save();
    painter.setClipRect(QRect(marker.left, marker.top, marker.Width() + 1, marker.Height() + 1));
    views::TextViewState& tv = m_texts.m_view;
    tv.m_dZoom = m_viewport.m_dZoom;
    tv.m_dScaleX = mapping().m_dScaleX;
    tv.m_dScaleY = mapping().m_dScaleY;
    tv.m_screen_dpi_x = m_screen_measurer.dpi_x();
    tv.m_screen_dpi_y = m_screen_measurer.dpi_y();
    tv.m_bDragXor = m_pieces.m_state.drag;
    tv.m_reverse_mark = m_settings.Preferences.ReversePttnMark;
    views::QtDrawOutput out(painter, mapping());
    m_drawer.OnDraw(out, CRect(update.left(), update.top(), update.right() + 1, update.bottom() + 1));
    painter.restore();
}

void CMarkerView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    render(painter, event->rect());
    if (!m_rcRubber.IsRectEmpty()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(to_qrect(m_rcRubber));
    }
}

void CMarkerView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refresh_marker();
    m_viewport.OnSize(width(), height(), m_doc && m_doc->m_iActiveMarker >= 0);
    emit ruler_changed(true, true);
}

void CMarkerView::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    const int delta = event->angleDelta().y();
    const bool ctrl_only = event->modifiers() == Qt::ControlModifier;
    if (delta != 0 && (ctrl_only || m_tools->m_nToolMode == views::kToolZoom)) {
        // What a click of the zoom tool does: in about the mouse; out (right
        // button) only while zoomed in, so turning on at the fitted scale
        // does not switch fits back and forth.
        if (delta > 0)
            ZoomAtPoint(CRect(at.x(), at.y(), at.x(), at.y()), false);
        else if (m_viewport.RightClickZoomsOut())
            OnZoomOut();
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - delta * bar->singleStep() * 3 / kWheelNotch);
    event->accept();
}

void CMarkerView::scrollContentsBy(int dx, int dy) {
    m_viewport.m_map.m_ptScroll = scroll_position();
    // Everything the view draws moves with the marker: the pixels already on
    // screen are moved and only the uncovered strip is painted.
    viewport()->scroll(dx, dy);
    emit ruler_changed(dx != 0, dy != 0);
}

namespace {
CPoint client_point(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}
}  // namespace

void CMarkerView::mouseMoveEvent(QMouseEvent* event) {
    m_pieces.m_state.tool_mode = m_tools->m_nToolMode;
    if (m_router)
        m_router->OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), client_point(event));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CMarkerView::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    m_pieces.m_state.tool_mode = m_tools->m_nToolMode;
    if (!m_router)
        return;
    const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        m_router->OnLButtonDown(flags, client_point(event));
    else if (event->button() == Qt::RightButton)
        m_router->OnRButtonDown(flags, client_point(event));
    event->accept();
}

void CMarkerView::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (!m_router)
        return;
    const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        m_router->OnLButtonUp(flags, client_point(event));
    else if (event->button() == Qt::RightButton)
        m_router->OnRButtonUp(flags, client_point(event));
    event->accept();
}

void CMarkerView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_router && event->button() == Qt::LeftButton)
        m_router->OnLButtonDblClk(MouseFlags(event->buttons(), event->modifiers()), client_point(event));
    event->accept();
}

void CMarkerView::leaveEvent(QEvent* event) {
    if (m_router)
        m_router->OnNcMouseMove();
    QAbstractScrollArea::leaveEvent(event);
}

CRect CMarkerView::set_scroll_range(CSize total) {
    // The bars are decided here, not by Qt's layout, so the client size the
    // fit needs is known at once: the horizontal bar first, then the
    // vertical one, then the horizontal one again under it.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int w = width();
    const int h = height();
    bool hbar = total.cx > w - 5;
    bool vbar = total.cy > (hbar ? h - extent : h) - 5;
    hbar = total.cx > (vbar ? w - extent : w) - 5;
    const int cw = vbar ? w - extent : w;
    const int ch = hbar ? h - extent : h;
    QScrollBar* hs = horizontalScrollBar();
    QScrollBar* vs = verticalScrollBar();
    hs->setRange(0, hbar ? std::max(1, total.cx - (cw - 5)) : 0);
    vs->setRange(0, vbar ? std::max(1, total.cy - (ch - 5)) : 0);
    hs->setPageStep(std::max(1, cw));
    vs->setPageStep(std::max(1, ch));
    hs->setSingleStep(std::max(1, cw / 20));
    vs->setSingleStep(std::max(1, ch / 20));
    m_viewport.m_map.m_ptScroll = scroll_position();
    return CRect(0, 0, cw, ch);
}

CPoint CMarkerView::set_scroll_position(CPoint position) {
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
    return scroll_position();
}

CPoint CMarkerView::scroll_position() const {
    return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CMarkerView::invalidate() { viewport()->update(); }
