#pragma once
// The marker view: shows the document's active marker at a chosen scale,
// zooms, fits and scrolls it, and paints it with the core's drawing routines
// through a QPainter. Dragging is drawn by ordinary repainting.
//
// The status figures leave through a StatusSink the main frame sets; the
// view never calls the frame.
#include <QAbstractScrollArea>
#include <memory>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "views/core/marker_drawer.h"
#include "views/core/marker_edit.h"
#include "views/core/mouse_router.h"
#include "views/core/marker_status.h"
#include "views/core/marker_viewport.h"
#include "views/core/pttn_drawer.h"
#include "views/core/pttn_texts.h"
#include "views/core/view_tool.h"
#include "views/qt_text_measurer.h"

class CMarkerAppSettings;
class CMarkerDoc;
class CPttn;
class QLabel;

class CMarkerView : public QAbstractScrollArea, public views::ViewportHost {
    Q_OBJECT
public:
    // `settings` must outlive the view. Sets g_pMarkerView.
    explicit CMarkerView(CMarkerAppSettings& settings, QWidget* parent = nullptr);
    ~CMarkerView() override;

    // The document shown; null shows nothing. Not owned.
    void SetDocument(CMarkerDoc* doc);
    CMarkerDoc* document() const { return m_doc; }
    void set_status_sink(views::StatusSink sink) { m_status = std::move(sink); }

    // Document hints: 0 repaint, 1 default fit of a new marker, 2/4/6 a fit
    // mode switched, 5 refit keeping the mode.
    void OnUpdate(int hint);
    // After any change of the placed pieces: extent, utilisation, status
    // panes 4 to 6, and a repaint of the strips of the old and new lines.
    void UpdateMarkerStatus();
    // The placed pieces changed in place (moved, turned, selected): repaint them.
    void InvalidatePieces();
    void RedrawPttnRect(const CPttn& piece);

    // Zoom tool and keys: a client rectangle (empty: a click), or the step
    // zoom-in key; zoom out (command 603).
    void ZoomAtPoint(CRect rect, bool bStep);
    void OnZoomOut();
    // Command 32866: the placed-pieces fit on or off.
    void OnShowAllMarkerPttns();

    // One tick of the view's timer 2: the overlap amount of the selected
    // pieces in a tip beside them, or the tip hidden.
    void ShowOverlapTip();
    void HideOverlapTip();
    // Null until the tip was first needed.
    const QLabel* overlap_tip() const { return m_pOverlapTip; }

    CPttn* PieceAtPoint(CPoint client) const;
    void SelectPiece(CPttn* piece, bool bAdd, bool bGroup);
    void DeselectPiece(CPttn* piece);

    // Interactive editing. The tools are the application's; until it sets
    // them the view keeps a registry of its own with the default tools.
    void set_tools(views::ToolContext* tools);
    views::ToolContext& tools() { return *m_tools; }
    // Null while no document is shown.
    views::MarkerEdit* edit() { return m_edit.get(); }
    views::MarkerMouseRouter* router() { return m_router.get(); }
    // Where a double click on empty marker places the piece box's piece.
    void set_box_placing(views::BoxPlacing* placing);
    // Commands 26, 21 and 32874 (after the dialog) and the output gate.
    void OnRemoveSelected();
    void OnClearMarker();
    void OnCheckOverlap(int mode);
    // Command 32874: asks for the mode in the dialog, then checks.
    void OnCheckOverlapCommand();
    bool ConfirmBeforeOutput();
    // Rubber figures of a tool gesture, painted over the marker until
    // cleared; an empty rectangle clears.
    void SetRubberRect(const CRect& client);
    bool mouse_grabbed() const { return m_bGrabbed; }

    // Paints the marker for the update rectangle (pixels) into any painter.
    void render(QPainter& painter, const QRect& update);

    const views::ViewMapping& mapping() const { return m_viewport.m_map; }
    views::MarkerViewport& marker_viewport() { return m_viewport; }
    views::PttnDrawer& pieces() { return m_pieces; }
    views::MarkerDrawer& marker_drawer() { return m_drawer; }
    views::PttnTexts& texts() { return m_texts; }

    bool m_bDrawEnabled = true;
    bool m_bPrinting = false;
    double m_pixel_aspect = 1.0;

    // ViewportHost
    CRect set_scroll_range(CSize total) override;
    CPoint set_scroll_position(CPoint position) override;
    CPoint scroll_position() const override;
    void invalidate() override;
    void invalidate_ruler() override { emit ruler_changed(true, true); }

signals:
    // The ruler repaints the named bars.
    void ruler_changed(bool horizontal, bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Sides;
    friend class Sides;
    void connect_document();
    void refresh_marker();
    void invalidate_length_strip(int32_t length);

    CMarkerAppSettings& m_settings;
    CMarkerDoc* m_doc = nullptr;
    views::StyleList m_no_styles;
    views::MarkerViewport m_viewport;
    views::PttnDrawer m_pieces;
    views::MarkerDrawer m_drawer;
    views::QtTextMeasurer m_screen_measurer;
    views::PttnTexts m_texts;
    views::StatusSink m_status;
    QLabel* m_pOverlapTip = nullptr;  // owned by the viewport

    std::unique_ptr<views::ToolContext> m_own_tools;
    views::ToolContext* m_tools = nullptr;
    std::unique_ptr<Sides> m_sides;
    std::unique_ptr<views::MarkerEdit> m_edit;
    std::unique_ptr<views::MarkerMouseRouter> m_router;
    views::BoxPlacing* m_box_placing = nullptr;
    CRect m_rcRubber;
    bool m_bGrabbed = false;
};

// Key-state flags of a Qt mouse event: MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The one marker view, set by its constructor and cleared by its destructor.
extern CMarkerView* g_pMarkerView;
