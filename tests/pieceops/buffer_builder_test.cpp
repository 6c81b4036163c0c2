#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/pttn.h"
#include "model/test_pieces.h"
#include "pieceops/buffer_builder.h"
#include "pieceops/buffer_fixtures.h"

using model_test::add_piece;
using model_test::make_style;
using model_test::rectangle;

namespace {

// The model's hook takes a plain function, so the builder it calls lives here.
pieceops::PttnBufferBuilder g_builder;

bool build(const CPttn& piece, const CRect& d, int32_t sides, std::vector<CPoint>& out) {
    return g_builder(piece, d, sides, out);
}

class BufferBuilder : public ::testing::Test {
protected:
    void SetUp() override { model::SetBufferOutlineBuilder(&build); }
    void TearDown() override {
        model::SetBufferOutlineBuilder(nullptr);
        g_builder = pieceops::PttnBufferBuilder();
    }

    // A placed copy of a piece of a style with 10 units per millimetre.
    std::unique_ptr<CPttn> placed(const std::vector<CPoint>& outline) {
        m_style = make_style(1);
        m_style->m_nResolution = 10;
        return add_piece(*m_style, {outline})->CloneRows(0, true);
    }

    std::unique_ptr<CStyle> m_style;
};

CRect grown(CRect r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

TEST_F(BufferBuilder, PlacedPieceGetsItsBufferTurnedAndMirrored) {
    struct Row { const char* name; double angle; int32_t mirrored; };
    for (int32_t pref : {0, 1}) {
        for (const Row& r : {Row{"as cut", 0, 0}, Row{"quarter turn", 90, 0}, Row{"mirrored", 0, 1},
                             Row{"mirrored and turned", 270, 1}, Row{"slanted", 30, 0}}) {
            SCOPED_TRACE(std::string(r.name) + ", preference " + std::to_string(pref));
            g_builder = pieceops::PttnBufferBuilder(pref);
            auto piece = placed(model_test::l_shape());
            piece->m_rows[0].buffer = CRect(100, 100, 100, 100);  // 1 mm = 10 style units
            piece->m_bMirrored = r.mirrored;
            piece->m_dAngle = r.angle;
            piece->Rebuild();
            EXPECT_NE(piece->m_ptsBuffer, piece->m_ptsOutline);
            EXPECT_TRUE(pieceops_test::encloses(piece->m_ptsBuffer, piece->m_ptsOutline))
                << pieceops_test::describe(piece->m_ptsBuffer);
            const CRect o = piece->m_rcOutline, b = piece->m_rcBuffer;
            EXPECT_TRUE(b.left < o.left && b.top < o.top && b.right > o.right && b.bottom > o.bottom);
            if (r.angle == 0 || r.angle == 90 || r.angle == 270) {
                EXPECT_EQ(b, grown(o, 100));
            }
        }
    }
}

TEST_F(BufferBuilder, MirroredPieceKeepsItsOwnSides) {
    // The left distance belongs to the piece's own left, which a mirrored
    // copy shows on the right, just as a rectangular buffer does.
    for (int32_t pref : {0, 1}) {
        SCOPED_TRACE("preference " + std::to_string(pref));
        g_builder = pieceops::PttnBufferBuilder(pref);
        auto piece = placed(rectangle(1000, 500));
        piece->m_rows[0].buffer = CRect(200, 0, 0, 0);
        piece->m_bMirrored = 1;
        piece->Rebuild();
        const CRect built = piece->m_rcBuffer;
        piece->m_rows[0].rect_buffer = 1;
        piece->Rebuild();
        EXPECT_EQ(built, piece->m_rcBuffer);
        EXPECT_EQ(built.right, piece->m_rcOutline.right + 200);
    }
}

TEST_F(BufferBuilder, DistancesGoIntoOutlineUnitsRounded) {
    g_builder = pieceops::PttnBufferBuilder(1);
    auto piece = placed(rectangle(1000, 500));
    piece->m_rows[0].buffer = CRect(14, 16, 0, 0);  // 1.4 and 1.6 units: 1 and 2
    piece->Rebuild();
    const CRect o = piece->m_rcOutline;
    EXPECT_EQ(piece->m_rcBuffer, CRect(o.left - 10, o.top - 20, o.right, o.bottom));
}

TEST_F(BufferBuilder, DegenerateOutlineKeepsTheOutline) {
    auto piece = placed({{0, 0}, {1000, 0}, {1000, 0}, {0, 0}});
    piece->m_rows[0].buffer = CRect(100, 100, 100, 100);
    piece->Rebuild();
    EXPECT_EQ(piece->m_ptsBuffer, piece->m_ptsOutline);
    std::vector<CPoint> out{{1, 1}};
    EXPECT_FALSE(g_builder(*piece, CRect(100, 100, 100, 100), 15, out));
    EXPECT_TRUE(out.empty());
}
