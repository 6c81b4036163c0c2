#include <gtest/gtest.h>

#include "document/marker_doc.h"
#include "document/write_buffer.h"
#include "marker_fixture.h"

namespace {

// One x per size; the point is absent ('e') in size 1 only.
CGradedItem absent_in_size_one(int sizes) {
    CGradedItem p;
    for (int s = 0; s < sizes; ++s)
        p.AddSize(s == 1 ? 'e' : 'a', 1000 + 10 * s, 2000 + 10 * s);
    return p;
}

}  // namespace

// Style points hold every size; short lists sit inline and longer ones on the
// heap, so both kinds go through a save and an open.
TEST(GradedPoints, PointAbsentInOneSizeSurvivesSaveAndOpen) {
    for (int sizes : {3, 6}) {
        SCOPED_TRACE(testing::Message() << sizes << " sizes");
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        auto marker = std::make_unique<CMarker>();
        marker->m_name = "Cotton";
        marker->m_def.m_width = 150000;
        marker->m_def.m_length = 600000;
        CStyle* style = marker->m_styles.emplace_back(fixture::style("shirt", sizes)).get();
        CPttn* piece = style->AddPttn(fixture::piece("front", "Cotton", sizes, 20000, 30000, false));
        piece->AddElement(fixture::element(model::kElemDrillHole, sizes,
                                           {absent_in_size_one(sizes), fixture::graded(sizes, 'a', 5, 5, 1)}));
        for (int row = 0; row < sizes; ++row)
            fixture::place(*marker, *piece, row, true, 1000.0 + 30000 * row, 2000, 0.0, 0, false);
        doc.m_set.Add(std::move(marker));
        doc.ActivateMarker(0);

        document::MemoryFile file;
        ASSERT_TRUE(doc.WriteMarkerToFile(file));
        CMarkerDoc reopened(prompt);
        ASSERT_TRUE(reopened.ReadMarkerFile(file.take(), "a.mkr", false));

        const CMarker& m = *reopened.m_set.At(0);
        const CPttn& read = *m.m_styles.at(0)->m_plstPttns.at(0);
        ASSERT_EQ(read.m_listInternal.size(), 1u);
        const CGradedItem& point = read.m_listInternal[0]->m_listItems.at(0);
        EXPECT_EQ(point, absent_in_size_one(sizes));
        for (int s = 0; s < sizes; ++s)
            EXPECT_EQ(point.IsSkippedInSize(s), s == 1) << "size " << s;

        ASSERT_EQ(m.m_placed.size(), static_cast<size_t>(sizes));
        for (int row = 0; row < sizes; ++row) {
            const CPttn& copy = *m.m_placed[row];
            ASSERT_EQ(copy.m_listInternal.size(), 1u);
            const CGradedItem& placed = copy.m_listInternal[0]->m_listItems.at(0);
            EXPECT_EQ(placed.SizeCount(), 1);
            EXPECT_EQ(placed.IsSkippedInSize(0), row == 1) << "copy of row " << row;
            EXPECT_EQ(placed.m_arX, std::vector<int32_t>{1000 + 10 * row});
        }
    }
}
