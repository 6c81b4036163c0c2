#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/main_frame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VX_YQM"));

    const QStringList args = QApplication::arguments();
    // Starts, shows the main window once and quits: how tests and CI check
    // that the program comes up without a person at the screen.
    const bool smoke_test = args.contains(QStringLiteral("--smoke-test"));

    CMainFrame frame;
    frame.show();
    if (smoke_test)
        QTimer::singleShot(0, &frame, [&frame] { frame.close(); });
    return QApplication::exec();
}
