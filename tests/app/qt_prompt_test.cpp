#include "app/qt_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>

TEST(QtPrompt, ConvertsFileFilters) {
    struct Row { const char* name; const char* in; const char* out; };
    for (const Row& r : {
             Row{"two pairs", "Markers (*.mkr)|*.mkr|All files (*.*)|*.*||",
                 "Markers (*.mkr);;All files (*.*)"},
             Row{"patterns added", "Styles|*.dat;*.dxf||", "Styles (*.dat *.dxf)"},
             // The Open command's own filter: the semicolon inside the
             // description must not reach Qt.
             Row{"patterns in the description", "Marker Files(*.mkr;*.kqm)|*.mkr;*.kqm|Marker Backup Files(*.mkrbak)|*.mkrbak||",
                 "Marker Files (*.mkr *.kqm);;Marker Backup Files (*.mkrbak)"},
             Row{"other words in parentheses kept", "Text (UTF-8)|*.txt||", "Text (UTF-8) (*.txt)"},
             Row{"empty", "", ""},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qt_file_filter(r.in), QString::fromUtf8(r.out));
    }
}

// The Open dialog itself lists the marker files of a folder with the filter
// the command gives, and nothing else.
TEST(QtPrompt, TheOpenFilterListsMarkerFilesInTheDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.mkr", "b.kqm", "c.mkrbak", "d.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QStringLiteral("open"), dir.path(),
                       qt_file_filter("Marker Files(*.mkr;*.kqm)|*.mkr;*.kqm|Marker Backup Files(*.mkrbak)|*.mkrbak||"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("Marker Files (*.mkr *.kqm)"), QStringLiteral("Marker Backup Files (*.mkrbak)")}));
    dialog.show();
    auto listed = [&] {
        // The file model fills in the background.
        for (int i = 0; i < 100; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        QStringList names;
        QListView* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        if (!list)
            return names;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex entry = list->model()->index(row, 0, root);
            if (!list->isRowHidden(row) && (entry.flags() & Qt::ItemIsEnabled))
                names << entry.data().toString();
        }
        names.sort();
        return names;
    };
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("a.mkr"), QStringLiteral("b.kqm")}));
    dialog.selectNameFilter(QStringLiteral("Marker Backup Files (*.mkrbak)"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("c.mkrbak")});
}
