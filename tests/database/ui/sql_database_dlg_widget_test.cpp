#include <gtest/gtest.h>

#include <QLabel>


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
