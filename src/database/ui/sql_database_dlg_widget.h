#pragma once
// The window of the connection dialog; CSqlDatabaseDlg holds its logic.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "controls/base_page.h"
#include "database/sql_database_dlg.h"

namespace database {

// A server box that asks for its list when it drops down.
class ServerCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void about_to_drop_down();
};

class SqlDatabaseDlgWidget : public QDialog {
    Q_OBJECT
public:
    // With `positions` the window opens where it was last closed with OK
    // (key "IDD_SQL_DATABASE_DLG"), and OK saves its place.
    SqlDatabaseDlgWidget(CSqlDatabaseDlg& dlg, QWidget* parent = nullptr,
                         std::optional<controls::DialogPosStore> positions = std::nullopt);

    QLineEdit* password_edit() const { return m_password; }
    QComboBox* database_box() const { return m_database; }
    QComboBox* driver_box() const { return m_driver; }
    QLineEdit* user_edit() const { return m_user; }
    ServerCombo* server_box() const { return m_server; }
    QPushButton* connect_button() const { return m_connect; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void take_values();
    void show_databases();
    void update_enabled();

    CSqlDatabaseDlg& m_dlg;
    QComboBox* m_driver;
    ServerCombo* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QComboBox* m_database;
    QPushButton* m_refresh;
    QPushButton* m_connect;
    std::optional<controls::DialogPosStore> m_positions;
    bool m_placed = false;
};

}  // namespace database
