#include "controls/base_page.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "appcore/dialog_pos.h"
#include "controls/num_edit.h"

namespace controls {

CBasePage::CBasePage(const QString& title, QWidget* parent) : QWidget(parent) { setWindowTitle(title); }

void CBasePage::OnInitDialog(const DialogPosStore& store) {
    const appcore::DialogRestore r =
        appcore::restore_dialog_pos(store.file, store.use_last_position, store.section, kPageRectKey);
    QWidget* win = window();
    if (r.placement == appcore::DialogPlacement::Move) {
        win->setGeometry(r.rect.left, r.rect.top, r.rect.right - r.rect.left, r.rect.bottom - r.rect.top);
    } else if (r.placement == appcore::DialogPlacement::Centre) {
        const QWidget* owner = win->parentWidget();
        const QRect around = owner ? owner->geometry()
                                   : (win->screen() ? win->screen()->availableGeometry() : QRect());
        if (!around.isEmpty())
            win->move(around.center() - QPoint(win->width() / 2, win->height() / 2));
    }
}

void CBasePage::OnCancel(const DialogPosStore& store) {
    const QRect g = window()->geometry();
    (void)appcore::save_dialog_pos(store.file, store.use_last_position, store.section, kPageRectKey,
                                   appcore::DialogRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    m_bCancelling = true;
}

bool CBasePage::OnKillActive() {
    if (auto* edit = qobject_cast<CPageEdit*>(focusWidget()))
        return edit->check_on_leave();
    return true;
}

bool CBasePage::OnSetActive() {
    if (m_bAllowActivate)
        return true;
    m_bAllowActivate = true;
    return false;
}

bool CBasePage::CreateEditOverItem(int id, CPageEdit& edit) { return controls::CreateEditOverItem(this, id, &edit); }

void CBasePage::activate_in_sheet() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sheet = qobject_cast<CBaseSheet*>(w)) {
            sheet->force_active(this);
            return;
        }
    }
}

CBaseSheet::CBaseSheet(const QString& title, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    set_control_id(m_buttons->button(QDialogButtonBox::Cancel), kIdCancel);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        auto* page = qobject_cast<CBasePage*>(GetActivePage());
        if (!page || page->OnKillActive())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CBaseSheet::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CBaseSheet::current_changed);
}

void CBaseSheet::AddPage(QWidget* page, const QString& title) {
    m_tabs->addTab(page, title);
    if (m_current < 0)
        m_current = m_tabs->currentIndex();
}

int CBaseSheet::GetActiveIndex() const { return m_current; }

QWidget* CBaseSheet::GetActivePage() const { return m_current >= 0 ? m_tabs->widget(m_current) : nullptr; }

bool CBaseSheet::SetActivePage(int index) {
    m_tabs->setCurrentIndex(index);
    return m_current == index;
}

void CBaseSheet::force_active(QWidget* page) {
    const int index = m_tabs->indexOf(page);
    if (index < 0)
        return;
    m_forcing = true;
    m_tabs->setCurrentIndex(index);
    m_current = index;
    m_forcing = false;
}

void CBaseSheet::current_changed(int index) {
    if (m_forcing || index == m_current)
        return;
    const int old = m_current;
    auto* leaving = qobject_cast<CBasePage*>(m_tabs->widget(old));
    auto* entering = qobject_cast<CBasePage*>(m_tabs->widget(index));
    // A refusing page has already put itself back; otherwise go back here.
    if (leaving && !leaving->OnKillActive()) {
        force_active(leaving);
        return;
    }
    if (entering && !entering->OnSetActive()) {
        if (old >= 0)
            force_active(m_tabs->widget(old));
        return;
    }
    m_current = index;
    if (isVisible())
        init_page(index);
}

void CBaseSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    init_page(m_current);
}

void CBaseSheet::init_page(int index) {
    auto* page = qobject_cast<CBasePage*>(m_tabs->widget(index));
    if (!page || std::find(m_initialised.begin(), m_initialised.end(), page) != m_initialised.end())
        return;
    m_initialised.push_back(page);
    page->OnInitDialog(m_store);
}

void CBaseSheet::reject() {
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto* page = qobject_cast<CBasePage*>(m_tabs->widget(i)))
            page->OnCancel(m_store);
    }
    QDialog::reject();
}

}  // namespace controls
