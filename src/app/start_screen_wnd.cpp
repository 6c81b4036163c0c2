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

bool CStartScreenWnd::Create() {
    // 102: Chinese, 472: Portuguese (Brazil), 469: any other language.
    const int picture = m_wLangId == 4 ? 102 : m_wLangId == 22 && m_wSubLangId == 1 ? 472 : 469;
    const auto file = platform::resource_folder() / "images" / ("start_" + std::to_string(picture) + ".png");
    if (!m_picture.load(QString::fromStdString(file.string())))
        return false;
    resize(m_picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    return true;
}

void CStartScreenWnd::ShowStartScreen(QWidget* parent) {
    if (!s_enabled)
        return;
    auto screen = std::make_unique<CStartScreenWnd>(parent);
    screen->m_wLangId = 4;
    screen->m_wSubLangId = 2;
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
