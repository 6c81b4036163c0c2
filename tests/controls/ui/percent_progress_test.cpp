#include "controls/percent_progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

using namespace controls;

TEST(PercentProgress, Arithmetic) {
    EXPECT_EQ(progress_bar_width(0, 100, 50, 200), 100);
    EXPECT_EQ(progress_text(0, 100, 50, ""), "50%");
    EXPECT_EQ(progress_text(0, 3, 1, ""), "33%");
    EXPECT_EQ(progress_text(0, 3, 2, ""), "66%");
    EXPECT_EQ(progress_bar_width(5, 5, 5, 200), 0);
    EXPECT_EQ(progress_bar_width(0, 1000, 1, 200), 0);
    EXPECT_EQ(progress_text(0, 100, 50, "Compacting"), "Compacting");
}

namespace {

QImage render(CPercentProgressCtrl& bar) {
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::blue);
    bar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

}  // namespace

TEST(PercentProgress, PaintsTheDonePartAndRepaintsOnlyOnAWholePixel) {
    CPercentProgressCtrl bar;
    bar.resize(200, 20);
    bar.SetBarColour(QColor(0, 128, 0));
    bar.SetBgColour(QColor(128, 128, 128));
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(bar.SetPos(50), 0);
    const QImage image = render(bar);
    EXPECT_EQ(image.pixelColor(99, 1), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(100, 1), QColor(128, 128, 128));

    const int paints = bar.paint_count();
    bar.SetPos(50);
    EXPECT_EQ(bar.paint_count(), paints);
    bar.SetRange(0, 1000);
    bar.SetPos(500);  // the same 100 pixels
    EXPECT_EQ(bar.paint_count(), paints);
    bar.SetPos(510);
    EXPECT_EQ(bar.paint_count(), paints + 1);
}

TEST(PercentProgress, EmptyRangePaintsNothingAndCaptionComesAndGoes) {
    CPercentProgressCtrl bar;
    bar.resize(100, 20);
    bar.SetRange(5, 5);
    bar.SetPos(5);
    const QImage image = render(bar);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(99, 19), QColor(Qt::blue));

    bar.SetWindowText("Saving");
    EXPECT_EQ(bar.GetWindowText(), "Saving");
    bar.SetWindowText("");
    EXPECT_EQ(bar.GetWindowText(), "");
}
