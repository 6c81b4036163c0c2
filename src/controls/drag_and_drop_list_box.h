#pragma once
// A list whose lines the user reorders by dragging; a line shows where the
// dragged one will land, and the list scrolls by itself, faster the farther
// the pointer is beyond its edge. Lines up to the locked index stay put. The
// queue dialog holds its marker files in it.
#include <QListWidget>
#include <QTimer>
#include <cstdint>

namespace controls {

class CDragAndDropListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CDragAndDropListBox(QWidget* parent = nullptr);

    // Text colour of a line (COLORREF; 0: the system colours). A selected
    // line shows the colour as its background and its inverse as text.
    void SetItemColor(int index, uint32_t colorref);
    uint32_t GetItemColor(int index) const;

    int m_nLockedIndex = 0;
    bool m_bDragEnabled = true;

    int drag_index() const { return m_nDragIndex; }
    int drop_index() const { return m_nDropIndex; }
    int scroll_interval() const { return m_nScrollInterval; }
    int line_height() const;

signals:
    // After every drop inside the list, whether or not a line moved.
    void sel_change();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void set_drop_index(int index);
    void auto_scroll(const QPoint& pos);
    void stop_auto_scroll();
    void scroll_tick();
    void drop();

    int m_nDragIndex = -1;
    int m_nDropIndex = -1;
    bool m_bDragging = false;
    int m_nScrollInterval = 0;
    bool m_scroll_down = true;
    QTimer m_scroll_timer;
};

}  // namespace controls
