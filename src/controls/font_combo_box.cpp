#include "controls/font_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace controls {

namespace {

constexpr int kRecentRole = Qt::UserRole + 1;
constexpr int kLastRecentRole = Qt::UserRole + 2;

QIcon scalable_icon() {
    QPixmap pixmap(15, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(2, 2, 12, 2);
    p.drawLine(7, 2, 7, 13);
    return QIcon(pixmap);
}

// Draws the double line under the last recent entry.
class FontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        if (!index.data(kLastRecentRole).toBool())
            return;
        p->save();
        p->setPen(option.palette.color(QPalette::Text));
        const int y = option.rect.bottom() - 3;
        p->drawLine(option.rect.left(), y, option.rect.right(), y);
        p->drawLine(option.rect.left(), y + 2, option.rect.right(), y + 2);
        p->restore();
    }
};

}  // namespace

CFontSampleWnd::CFontSampleWnd(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    hide();
}

void CFontSampleWnd::ShowSample(int x, int y, const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    QFont sample(name);
    sample.setPixelSize(18);
    setFont(sample);
    setText(name);
    const QSize text = QFontMetrics(sample).size(Qt::TextSingleLine, name);
    setGeometry(x, y, text.width() + 8, text.height() + 8);
    show();
    raise();
}

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent), m_sample(new CFontSampleWnd(this)) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setItemDelegate(new FontItemDelegate(this));
    lineEdit()->installEventFilter(this);
    // The sample follows the highlighted entry; no timer polls the list.
    connect(this, &QComboBox::highlighted, this, &CFontComboBox::show_sample);
    Init();
}

void CFontComboBox::Init() {
    std::vector<std::pair<QString, FontKind>> families;
    for (const QString& family : QFontDatabase::families())
        families.emplace_back(family, QFontDatabase::isSmoothlyScalable(family) ? FontKind::Scalable : FontKind::Other);
    InitWith(families);
}

void CFontComboBox::InitWith(const std::vector<std::pair<QString, FontKind>>& families) {
    m_list = FontList();
    for (const auto& [name, kind] : families)
        m_list.AddFont(name.toStdString(), kind);
    m_list.Fill();
    rebuild_items(-1);
}

void CFontComboBox::rebuild_items(int select) {
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear();
    static const QIcon icon = scalable_icon();
    const auto& entries = m_list.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString name = QString::fromStdString(entries[i].name);
        if (m_list.KindOf(entries[i].name) == FontKind::Scalable)
            addItem(icon, name);
        else
            addItem(name);
        setItemData(static_cast<int>(i), entries[i].recent ? 1 : 0, kRecentRole);
        setItemData(static_cast<int>(i), m_list.IsLastRecent(static_cast<int>(i)), kLastRecentRole);
    }
    setCurrentIndex(select);
    if (select < 0)
        setEditText(text);
}

void CFontComboBox::show_sample(int index) {
    if (index < 0 || !view() || !view()->isVisible())
        return;
    const QRect item = view()->visualRect(view()->model()->index(index, 0));
    const QPoint corner = view()->viewport()->mapToGlobal(QPoint(view()->viewport()->width(), item.top()));
    m_sample->ShowSample(corner.x(), corner.y(), itemText(index));
}

void CFontComboBox::CheckText() {
    const QString text = currentText();
    if (m_list.MustRestoreText(text.toStdString(), findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive)))
        setEditText(m_strFocusText);
}

void CFontComboBox::OnCloseUp() {
    CheckText();
    const int selected = currentIndex();
    if (selected >= 0 && itemText(selected) == currentText())
        rebuild_items(m_list.AddRecent(currentText().toStdString(), selected));
    m_sample->hide();
}

void CFontComboBox::hidePopup() {
    QComboBox::hidePopup();
    OnCloseUp();
}

bool CFontComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            m_strFocusText = currentText();
        else if (event->type() == QEvent::FocusOut && !(view() && view()->isVisible()))
            CheckText();
    }
    return QComboBox::eventFilter(watched, event);
}

void CFontComboBox::focusInEvent(QFocusEvent* event) {
    m_strFocusText = currentText();
    QComboBox::focusInEvent(event);
}

void CFontComboBox::focusOutEvent(QFocusEvent* event) {
    if (!(view() && view()->isVisible()))
        CheckText();
    QComboBox::focusOutEvent(event);
}

}  // namespace controls
