#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/main_frame.h"
#include "app/marker_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VX_YQM"));

    StartOptions options;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        options.args.push_back(args[i].toStdString());
    // Starts, shows the main window once and quits: how tests and CI check
    // that the program comes up without a person at the screen.
    const bool smoke_test = args.contains(QStringLiteral("--smoke-test"));
    if (smoke_test) {
        options.start_screen = false;
        options.register_file_type = false;
    }

    int code = 1;
    if (theApp.InitInstance(options)) {
        if (smoke_test)
            QTimer::singleShot(0, theApp.frame(), [] { theApp.frame()->close(); });
        code = QApplication::exec();
    }
    const int exit_code = theApp.ExitInstance();
    return code != 0 ? code : exit_code;
}
