#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>
#include <unistd.h>

#include "appcore/dialog_pos.h"


#include "database/ui/sql_database_dlg_widget.h"

using namespace database;

TEST(SqlDatabaseDlgWidget, ThePasswordIsNeverShownAndReachesTheDialogOnOk) {
    ConnectionSettings current;
    current.driver = "FreeTDS";
    current.server = "db,1433";
    current.user = "sa";
    current.password = "s3cret";
    current.database = "VXGCAD";
    CSqlDatabaseDlg dlg(current);
    SqlDatabaseDlgWidget w(dlg);
    w.show();
    EXPECT_EQ(w.password_edit()->echoMode(), QLineEdit::Password);
    EXPECT_NE(w.password_edit()->displayText(), QString("s3cret"));
    for (const QLabel* label : w.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("s3cret"));
    w.password_edit()->clear();
    w.password_edit()->insert("n3w;}pw");
    EXPECT_FALSE(w.password_edit()->displayText().contains("n3w"));
    w.accept();
    EXPECT_TRUE(dlg.m_accepted);
    EXPECT_EQ(dlg.settings().password, "n3w;}pw");
    EXPECT_EQ(dlg.settings().driver, "FreeTDS");
    EXPECT_EQ(dlg.m_opened.password, "s3cret");
}

TEST(SqlDatabaseDlgWidget, OkSavesThePlaceAndCancelDoesNot) {
    const auto file = std::filesystem::temp_directory_path() / ("vx_db_dlg_pos_" + std::to_string(::getpid()) + ".ini");
    std::filesystem::remove(file);
    const controls::DialogPosStore store{file, true, "CHINESE_GB_YQM_DIALOG_POS"};
    {
        CSqlDatabaseDlg dlg(ConnectionSettings{});
        SqlDatabaseDlgWidget w(dlg, nullptr, store);
        w.show();
        w.reject();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    CSqlDatabaseDlg dlg(ConnectionSettings{});
    SqlDatabaseDlgWidget w(dlg, nullptr, store);
    w.show();
    w.accept();
    EXPECT_TRUE(dlg.m_accepted);
    EXPECT_EQ(appcore::restore_dialog_pos(file, true, store.section, "IDD_SQL_DATABASE_DLG").placement,
              appcore::DialogPlacement::Move);
    std::filesystem::remove(file);
}
