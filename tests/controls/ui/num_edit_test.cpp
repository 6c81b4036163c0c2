#include "controls/num_edit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "controls/base_page.h"

using namespace controls;

namespace {

void type(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Makes the window active so that focus changes as it would on a screen.
void show_active(QWidget& w) {
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
}

struct Dialog {
    QWidget window;
    QLabel* placeholder = new QLabel("placeholder", &window);
    QPushButton* other = new QPushButton("other", &window);
    QPushButton* cancel = new QPushButton("cancel", &window);
    platform::ScriptedPrompt prompt;
    CNumEdit* edit = new CNumEdit(prompt);

    Dialog() {
        placeholder->setGeometry(10, 10, 80, 20);
        other->setGeometry(10, 40, 80, 20);
        cancel->setGeometry(10, 70, 80, 20);
        set_control_id(placeholder, 1001);
        set_control_id(cancel, kIdCancel);
        EXPECT_TRUE(CreateEditOverItem(&window, 1001, edit));
    }
};

}  // namespace

TEST(NumEdit, TakesThePlaceholdersPlaceAndShowsTheRange) {
    Dialog d;
    EXPECT_EQ(d.edit->geometry(), QRect(10, 10, 80, 20));
    EXPECT_EQ(control_id(d.edit), 1001);
    EXPECT_EQ(d.edit->parentWidget(), &d.window);
    d.edit->SetValueRange(true, 1, true, 100, 12.50, 2, 0, 2);
    EXPECT_EQ(d.edit->text(), "12.5");
    d.edit->SetValueRange(true, 1, true, 100, -4, 2, 0, 2);
    EXPECT_EQ(d.edit->text(), "1");
    EXPECT_EQ(d.edit->spin_button(), nullptr);
}

TEST(NumEdit, TypingIsFilteredAndTheCaretStays) {
    Dialog d;
    d.edit->SetValueRange(false, 0, false, 0, 0, 2, 0, 2);
    d.edit->clear();
    type(d.edit, "1.23");
    EXPECT_EQ(d.edit->beep_count(), 0);
    type(d.edit, "4");
    EXPECT_EQ(d.edit->text(), "1.23");
    EXPECT_EQ(d.edit->cursorPosition(), 4);
    EXPECT_EQ(d.edit->beep_count(), 1);
    d.edit->setText("1");
    d.edit->setCursorPosition(1);
    type(d.edit, "e");
    EXPECT_EQ(d.edit->text(), "1");
    EXPECT_EQ(d.edit->beep_count(), 2);
}

TEST(NumEdit, LeavingWithABadValueAsksOnceAndKeepsTheFocus) {
    Dialog d;
    d.edit->SetValueRange(true, 0, true, 360, 0, 2, 0, 2);
    show_active(d.window);
    d.edit->setFocus();
    d.edit->setText("400");
    d.other->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(d.prompt.message_ids(), std::vector<int>{kMsgEnterDecimal});
    EXPECT_EQ(d.prompt.asked()[0].text, "请输入小数(>=0)(<=360)");
    EXPECT_TRUE(d.edit->hasFocus());
    EXPECT_EQ(d.edit->text(), "400");

    // Cancel closes without a word.
    d.cancel->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.prompt.message_ids().size(), 1u);
}

TEST(NumEdit, SpinButtonIsMadeOnceAndTakesTheNewStep) {
    Dialog d;
    d.edit->SetValueRange(true, 0, true, 1000, 10, 1, 0.5, 2);
    CNumSpinButton* spin = d.edit->spin_button();
    ASSERT_NE(spin, nullptr);
    d.edit->SetValueRange(true, 0, true, 1000, 10, 1, 2, 2);
    EXPECT_EQ(d.edit->spin_button(), spin);
    d.edit->spin_by(3);
    EXPECT_EQ(d.edit->text(), "16");
    d.edit->spin_by(-625);
    EXPECT_EQ(d.edit->text(), "0");
}

TEST(BasePage, LeavingABadPageBringsItBackWithTheFieldSelected) {
    platform::ScriptedPrompt prompt;
    CBaseSheet sheet("Options");
    auto* first = new CBasePage("first");
    auto* second = new CBasePage("second");
    auto* holder = new QLabel("x", first);
    set_control_id(holder, 1100);
    auto* edit = new CPageEdit(prompt);
    ASSERT_TRUE(first->CreateEditOverItem(1100, *edit));
    edit->SetValueRange(true, 0, true, 10, 5, 2, 0);
    sheet.AddPage(first, "first");
    sheet.AddPage(second, "second");
    show_active(sheet);
    edit->setFocus();
    QApplication::processEvents();
    edit->setText("50");

    EXPECT_FALSE(sheet.SetActivePage(1));
    QApplication::processEvents();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.tabs()->currentIndex(), 0);
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{kMsgEnterDecimal});
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "50");

    // Fixed, the page lets go.
    edit->setText("5");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(prompt.message_ids().size(), 1u);
}

TEST(BasePage, CancellingTheSheetShowsNothing) {
    platform::ScriptedPrompt prompt;
    CBaseSheet sheet("Options");
    auto* page = new CBasePage("page");
    auto* edit = new CPageEdit(prompt, page);
    edit->SetValueRange(true, 0, true, 10, 5, 2, 0);
    sheet.AddPage(page, "page");
    show_active(sheet);
    edit->setFocus();
    edit->setText("50");
    sheet.reject();
    QApplication::processEvents();
    EXPECT_TRUE(page->m_bCancelling);
    EXPECT_TRUE(prompt.message_ids().empty());
}

TEST(BasePage, RefusesOneActivation) {
    CBasePage page("p");
    page.m_bAllowActivate = false;
    EXPECT_FALSE(page.OnSetActive());
    EXPECT_TRUE(page.OnSetActive());
}

TEST(BasePage, EveryPageSharesTheSavedRectangle) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vx_controls_dialog_pos.ini";
    std::filesystem::remove(file);
    const DialogPosStore store{file, true, "CHINESE_GB_YQM_DIALOG_POS"};
    {
        CBaseSheet sheet("Options");
        sheet.set_position_store(store);
        sheet.AddPage(new CBasePage("first"), "first");
        sheet.show();
        sheet.setGeometry(40, 50, 300, 200);
        sheet.reject();
    }
    CBaseSheet other("Piece");
    other.set_position_store(store);
    auto* page = new CBasePage("second");
    other.AddPage(page, "second");
    other.show();
    QApplication::processEvents();
    EXPECT_EQ(other.geometry(), QRect(40, 50, 300, 200));
    std::filesystem::remove(file);
}

TEST(PageEdit, LoneSignIsReportedAndPastedTextIsFiltered) {
    platform::ScriptedPrompt prompt;
    CBaseSheet sheet("Options");
    auto* page = new CBasePage("page");
    auto* edit = new CPageEdit(prompt, page);
    auto* other = new QPushButton("other", page);
    other->move(0, 40);
    edit->SetValueRange(false, 0, false, 0, 1, 2, 0);
    sheet.AddPage(page, "page");
    show_active(sheet);
    edit->setFocus();
    edit->setText("-");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(prompt.message_ids(), std::vector<int>{kMsgEnterData});
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "-");

    edit->setText("1");
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText("2x");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(edit, &paste);
    EXPECT_EQ(edit->text(), "1");
    QApplication::clipboard()->setText("25");
    QApplication::sendEvent(edit, &paste);
    EXPECT_EQ(edit->text(), "125");
}
