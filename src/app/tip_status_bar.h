#pragma once
// The main window's status bar: ten panes. 0 takes the free width and the
// menu prompts; 1 fabric per set, 2 pieces, 3 placed pieces, 4 utilisation,
// 5 marker length, 6 marker width, 7 plies, 8 length unit, 9 database state.
// Each pane is exactly as wide as its text. Over pane 3 a tip gives each
// style's share of the utilisation.
#include <QStatusBar>
#include <array>
#include <string>

class CMarkerDoc;
class QLabel;

inline constexpr int kStatusPanes = 10;

class CTipStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CTipStatusBar(QWidget* parent = nullptr);

    void SetPaneText(int pane, const QString& text);
    QString pane_text(int pane) const;
    // The pane under a point of the bar, -1 for none.
    int pane_at(const QPoint& pos) const;
    // The tip's document; none while the document does not exist.
    void set_document(const CMarkerDoc* doc) { m_doc = doc; }

protected:
    bool event(QEvent* e) override;

private:
    std::array<QLabel*, kStatusPanes> m_panes{};
    const CMarkerDoc* m_doc = nullptr;
};

// One line per style of the active marker, in the marker's order: the style's
// name, ":" and its share (its placed area / all placed area x utilisation)
// with two decimals and "%". Empty without an active marker.
std::string utilisation_share_text(const CMarkerDoc& doc);
