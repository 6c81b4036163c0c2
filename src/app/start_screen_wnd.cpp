#include "app/start_screen_wnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <memory>

#include "platform/paths.h"

CStartScreenWnd::CStartScreenWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int CStartScreenWnd::PictureId(uint16_t lang_id, uint16_t sub_lang_id) {
    return lang_id == 4 ? 102 : lang_id == 22 && sub_lang_id == 1 ? 472 : 469;
}

bool CStartScreenWnd::Create() {
    const int picture = PictureId(m_wLangId, m_wSubLangId);
    const auto file = platform::resource_folder() / "images" / ("start_" + std::to_string(picture) + ".png");
    if (!m_picture.load(QString::fromStdString(file.string())))
        return false;
    resize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    return true;
}

void CStartScreenWnd::ShowStartScreen(QWidget* parent, uint16_t lang_id, uint16_t sub_lang_id) {
    if (!s_enabled)
        return;
    auto screen = std::make_unique<CStartScreenWnd>(parent);
    screen->m_wLangId = lang_id;
    screen->m_wSubLangId = sub_lang_id;
    if (!screen->Create())
        return;
    screen->show();
    screen->repaint();
    QThread::msleep(2000);
    screen->HideStartScreen();
}

void CStartScreenWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
