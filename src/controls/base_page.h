#pragma once
// Property pages that will not be left while one of their CPageEdit fields
// holds a bad value, and the sheet that asks them. Every page keeps its
// window rectangle under the one key "IDD_DEFPAPERSIZE".
#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QTabWidget;
class QDialogButtonBox;

namespace controls {

class CPageEdit;

// Where a page keeps its rectangle (appcore/dialog_pos.h).
struct DialogPosStore {
    std::filesystem::path file;
    bool use_last_position = false;
    std::string section;
};

inline constexpr const char* kPageRectKey = "IDD_DEFPAPERSIZE";

class CBasePage : public QWidget {
    Q_OBJECT
public:
    explicit CBasePage(const QString& title, QWidget* parent = nullptr);

    // Moves the page's window to the saved rectangle, or centres it.
    virtual void OnInitDialog(const DialogPosStore& store);
    // Saves the rectangle and marks the page as being cancelled.
    virtual void OnCancel(const DialogPosStore& store);
    // Asked before the page is left: a focused CPageEdit of the page runs its
    // range check now. False keeps the page.
    virtual bool OnKillActive();
    // Asked before the page is shown: refuses one activation after a field
    // of the page reported a bad value.
    virtual bool OnSetActive();
    // Puts `edit` where this page's placeholder with that id was.
    bool CreateEditOverItem(int id, CPageEdit& edit);
    // Makes this page the sheet's active one, asking nobody.
    void activate_in_sheet();

    bool m_bAllowActivate = true;
    bool m_bCancelling = false;
};

// The sheet: tabs of CBasePage (or plain) pages, OK and Cancel.
class CBaseSheet : public QDialog {
    Q_OBJECT
public:
    explicit CBaseSheet(const QString& title, QWidget* parent = nullptr);

    void AddPage(QWidget* page, const QString& title);
    int GetActiveIndex() const;
    QWidget* GetActivePage() const;
    // Changes pages as a click on a tab does: the leaving page is asked
    // first, then the new one. False when either refused.
    bool SetActivePage(int index);
    // Shows the page without asking (a field bringing its page back).
    void force_active(QWidget* page);
    QTabWidget* tabs() const { return m_tabs; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    void set_position_store(DialogPosStore store) { m_store = std::move(store); }

    void reject() override;

protected:
    // Each page restores the window the first time it is shown.
    void showEvent(QShowEvent* event) override;

private:
    void init_page(int index);

    void current_changed(int index);

    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    DialogPosStore m_store;
    int m_current = -1;
    bool m_forcing = false;
    std::vector<QWidget*> m_initialised;
};

}  // namespace controls
