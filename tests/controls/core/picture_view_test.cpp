// The picture window's types, fit and band zoom.
#include <gtest/gtest.h>

#include "controls/core/picture_view.h"

using controls::PictureView;

TEST(PictureView, TypesByTheTextAfterTheLastPoint) {
    struct Row {
        const char* name;
        int type;
    };
    for (const Row& r : {Row{"C:/my.files/pattern.JPG", 3}, Row{"/pictures/logo", 0}, Row{"", -1},
                         Row{"a.bmp", 1}, Row{"a.Tif", 6}, Row{"x.j2c", 12}, Row{"x.jp2", 11}, Row{"x.ppm", 14},
                         Row{"x.ras", 15}, Row{"x.emf", 10}, Row{"x.", 0}}) {
        EXPECT_EQ(controls::PictureType(r.name), r.type) << r.name;
    }
}

TEST(PictureView, FitThenZoomIntoTheLeftHalf) {
    PictureView v;
    v.SetPictureSize(400, 100);
    EXPECT_EQ(v.FitRect(200, 200), CRect(0, 75, 200, 125));
    EXPECT_DOUBLE_EQ(v.scale(), 2.0);
    EXPECT_EQ(v.centre(), CPoint(200, 50));

    v.ZoomToBand(CPoint(100, 125), CPoint(0, 75), 200, 200);
    EXPECT_FALSE(v.fit());
    EXPECT_DOUBLE_EQ(v.scale(), 1.0);
    EXPECT_EQ(v.centre(), CPoint(100, 50));
    const auto part = v.ZoomedPart(200, 200);
    EXPECT_EQ(part.source, CRect(0, 0, 200, 100));
    EXPECT_EQ(part.target, CRect(0, 50, 200, 150));

    v.Fit();
    EXPECT_TRUE(v.fit());
}

TEST(PictureView, ZeroWidthBandZoomsByItsHeightAndAClickIsIgnored) {
    PictureView v;
    v.SetPictureSize(400, 100);
    v.FitRect(200, 200);
    v.ZoomToBand(CPoint(50, 75), CPoint(50, 125), 200, 200);
    EXPECT_DOUBLE_EQ(v.scale(), 0.5);

    PictureView click;
    click.SetPictureSize(400, 100);
    click.FitRect(200, 200);
    click.ZoomToBand(CPoint(30, 30), CPoint(30, 30), 200, 200);
    EXPECT_TRUE(click.fit());
    EXPECT_DOUBLE_EQ(click.scale(), 2.0);

    PictureView none;
    none.Fit();
    none.ZoomToBand(CPoint(0, 0), CPoint(10, 10), 200, 200);
    EXPECT_TRUE(none.fit());
}
