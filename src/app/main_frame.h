#pragma once
#include <QMainWindow>

// The program's main window. It grows its splitter, bars and panes as the
// application shell is built out.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};
