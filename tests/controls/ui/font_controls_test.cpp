#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

#include "controls/font_combo_box.h"
#include "controls/font_dialog.h"

using controls::CFontComboBox;
using controls::FontKind;

namespace {

void choose(CFontComboBox& box, const QString& name) {
    int at = -1;
    // The family's own entry, below the recent section.
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i) == name)
            at = i;
    ASSERT_GE(at, 0) << name.toStdString();
    box.setCurrentIndex(at);
    box.OnCloseUp();
}

QStringList recent(const CFontComboBox& box) {
    QStringList out;
    for (const auto& e : box.font_list().entries())
        if (e.recent)
            out << QString::fromStdString(e.name);
    return out;
}

}  // namespace

TEST(FontComboBox, ListsTheSystemFamilies) {
    CFontComboBox box;
    EXPECT_EQ(box.count(), static_cast<int>(box.font_list().entries().size()));
    EXPECT_EQ(box.findText("no such family"), -1);
}

TEST(FontComboBox, RecentSectionKeepsSixNewest) {
    CFontComboBox box;
    std::vector<std::pair<QString, FontKind>> families;
    for (char c = 'A'; c <= 'H'; ++c)
        families.emplace_back(QString("Face%1").arg(c), c == 'B' ? FontKind::Other : FontKind::Scalable);
    box.InitWith(families);
    EXPECT_TRUE(box.itemIcon(0).isNull() == false);
    EXPECT_TRUE(box.itemIcon(1).isNull()) << "no icon for a font that does not scale";

    for (char c = 'A'; c <= 'G'; ++c)
        choose(box, QString("Face%1").arg(c));
    EXPECT_EQ(recent(box), (QStringList{"FaceG", "FaceF", "FaceE", "FaceD", "FaceC", "FaceB"}));
    EXPECT_EQ(box.currentText(), "FaceG");
    EXPECT_EQ(box.count(), 14);

    box.setCurrentIndex(3);  // FaceD's recent entry
    box.OnCloseUp();
    EXPECT_EQ(recent(box), (QStringList{"FaceD", "FaceG", "FaceF", "FaceE", "FaceC", "FaceB"}));
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(FontComboBox, UnknownTextIsRestoredAndSampleFollowsTheName) {
    CFontComboBox box;
    box.InitWith({{"Alpha", FontKind::Scalable}, {"Beta", FontKind::Scalable}});
    box.setCurrentIndex(1);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&box, &in);
    box.setCurrentIndex(-1);
    box.setEditText("Gamma");
    box.CheckText();
    EXPECT_EQ(box.currentText(), "Beta");

    box.sample_window()->ShowSample(10, 10, "Alpha");
    EXPECT_EQ(box.sample_window()->shown_name(), "Alpha");
    EXPECT_EQ(box.sample_window()->font().pixelSize(), 18);
    box.OnCloseUp();
    EXPECT_FALSE(box.sample_window()->isVisible());
}

TEST(FontDialog, KeepsWhatQFontCannotHold) {
    platform::LogFont initial;
    initial.lfHeight = -20;
    initial.lfWidth = 7;
    initial.lfEscapement = 900;
    initial.lfCharSet = 134;
    initial.lfQuality = 2;
    initial.lfFaceName = "Old";
    QFont chosen = QApplication::font();
    chosen.setPixelSize(30);
    chosen.setItalic(true);
    chosen.setWeight(QFont::Bold);
    const platform::LogFont out = controls::log_font_with_qfont(initial, chosen);
    EXPECT_EQ(out.lfHeight, -30);
    EXPECT_EQ(out.lfItalic, 1);
    EXPECT_EQ(out.lfWeight, 700);
    EXPECT_EQ(out.lfWidth, 7);
    EXPECT_EQ(out.lfEscapement, 900);
    EXPECT_EQ(out.lfCharSet, 134);
    EXPECT_EQ(out.lfQuality, 2);
    EXPECT_NE(out.lfFaceName, "Old");

    initial.lfItalic = 1;
    controls::CTFontDialog dialog(initial);
    EXPECT_TRUE(dialog.currentFont().italic());
    dialog.setCurrentFont(chosen);
    dialog.accept();
    EXPECT_EQ(dialog.GetLogFont().lfWidth, 7);
    EXPECT_FALSE(dialog.GetLogFont().lfFaceName.empty());
}
