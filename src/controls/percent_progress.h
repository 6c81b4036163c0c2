#pragma once
// A progress bar that paints itself: the done part and the rest in colours of
// its own, the percentage (or a caption) centred over both, in the
// background colour over the bar and the text colour elsewhere.
#include <QColor>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

namespace controls {

// Width in pixels of the done part; 0 when the range is empty (min >= max).
int progress_bar_width(int min, int max, int pos, int client_width);
// The caption when it is not empty, else "%d%%" of the truncated percentage.
std::string progress_text(int min, int max, int pos, std::string_view caption);

class CPercentProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPercentProgressCtrl(QWidget* parent = nullptr);

    void SetRange(int min, int max);  // no repaint
    // Stores the position; repaints at once only when the bar moved by a
    // whole pixel. Returns the previous position.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void SetBarColour(QColor c) { m_crBar = c; }
    void SetBgColour(QColor c) { m_crBg = c; }
    void SetTextColour(QColor c) { m_crText = c; }
    void SetTextBarColour(QColor c) { m_crTextOnBar = c; }
    // A caption in place of the percentage; an empty one brings it back.
    void SetWindowText(const QString& caption);
    QString GetWindowText() const { return m_strCaption; }

    int paint_count() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nPos = 0;
    int m_nMax = 100;
    int m_nMin = 0;
    QString m_strCaption;
    int m_nBarWidth = -1;
    QColor m_crBar;
    QColor m_crBg;
    QColor m_crText;
    QColor m_crTextOnBar;
    int m_paints = 0;
};

}  // namespace controls
