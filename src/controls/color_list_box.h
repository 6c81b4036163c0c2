#pragma once
// The colour dialog's two lists: the 8 × 8 palette of the set colours, and a
// list of named colours, each name written in its colour.
#include <QListWidget>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace controls {

// COLORREF (0x00BBGGRR) to QColor and back.
QColor qcolor_from_colorref(uint32_t colorref);
uint32_t colorref_from_qcolor(const QColor& color);

class CColorListBox : public QWidget {
    Q_OBJECT
public:
    // Asked for a new colour with the old one; nullopt when cancelled.
    using ColorChooser = std::function<std::optional<uint32_t>(uint32_t)>;

    // Shows and edits `table` (g_crSetColors unless given); not owned.
    explicit CColorListBox(QWidget* parent = nullptr, std::array<uint32_t, 64>* table = nullptr);

    // The system colour dialog unless replaced (tests script it).
    void set_color_chooser(ColorChooser chooser) { m_chooser = std::move(chooser); }

    // List items run down the columns: item i is in column i / 8, row i % 8.
    int item_at(const QPoint& pos) const;
    QRect item_rect(int item) const;
    int current_item() const { return m_current; }
    void set_current_item(int item);
    // The table colour an item shows.
    uint32_t item_color(int item) const;
    // Edits the item's colour with the chooser; false when cancelled.
    bool EditItem(int item);

    QSize sizeHint() const override { return {8 * 24, 8 * 20}; }

signals:
    void color_changed(int entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::array<uint32_t, 64>* m_table;
    ColorChooser m_chooser;
    int m_current = -1;
};

// Named colours: a swatch as wide as the line is high, then the name in its
// colour. The names and colours are the dialog's; the list shows copies.
class CColorNameListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CColorNameListBox(QWidget* parent = nullptr);
    int AddColor(const QString& name, uint32_t colorref);
    void SetColor(int row, uint32_t colorref);
    uint32_t GetColor(int row) const;
};

}  // namespace controls
