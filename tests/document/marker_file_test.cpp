#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/marker_doc.h"
#include "document/write_buffer.h"
#include "marker_fixture.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using document::MemoryFile;

namespace {

std::string save(CMarkerDoc& doc) {
    MemoryFile file;
    EXPECT_TRUE(doc.WriteMarkerToFile(file));
    return file.take();
}

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx_marker_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

int32_t int_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    return static_cast<int32_t>(v);
}

// Byte strings too long to print whole: where they first differ.
::testing::AssertionResult same_bytes(const std::string& a, const std::string& b) {
    if (a == b)
        return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                         << i;
}

void expect_same_piece(const CPttn& a, const CPttn& b) {
    SCOPED_TRACE(a.m_strPttnName);
    EXPECT_EQ(a.m_piece_id, b.m_piece_id);
    EXPECT_EQ(a.m_strPttnName, b.m_strPttnName);
    EXPECT_EQ(a.m_strCode, b.m_strCode);
    EXPECT_EQ(a.m_strFabric, b.m_strFabric);
    EXPECT_EQ(a.m_strFabricKind, b.m_strFabricKind);
    EXPECT_EQ(a.m_further_text, b.m_further_text);
    EXPECT_EQ(a.m_strDescription, b.m_strDescription);
    EXPECT_EQ(a.m_nOrigOrder, b.m_nOrigOrder);
    EXPECT_EQ(a.m_bFlipPermitted, b.m_bFlipPermitted);
    EXPECT_EQ(a.m_int_c, b.m_int_c);
    EXPECT_EQ(a.m_int_d, b.m_int_d);
    EXPECT_EQ(a.m_int_g, b.m_int_g);
    EXPECT_EQ(a.m_nPairKind, b.m_nPairKind);
    EXPECT_EQ(a.m_dMaxTilt, b.m_dMaxTilt);
    EXPECT_EQ(a.m_dZoomX, b.m_dZoomX);
    EXPECT_EQ(a.m_dZoomY, b.m_dZoomY);
    EXPECT_EQ(a.m_style_shrink_x, b.m_style_shrink_x);
    EXPECT_EQ(a.m_style_shrink_y, b.m_style_shrink_y);
    EXPECT_EQ(a.m_bHasNetLine, b.m_bHasNetLine);
    EXPECT_EQ(a.m_outline_variant, b.m_outline_variant);
    EXPECT_EQ(a.m_rows, b.m_rows);
    EXPECT_EQ(a.m_arOutline, b.m_arOutline);
    EXPECT_EQ(a.m_arNetLine, b.m_arNetLine);
    EXPECT_EQ(a.m_arSeamLines, b.m_arSeamLines);
    EXPECT_EQ(a.m_arSeamLines2, b.m_arSeamLines2);
    EXPECT_EQ(a.m_arContours, b.m_arContours);
    EXPECT_EQ(a.m_arQuiltLines, b.m_arQuiltLines);
    EXPECT_EQ(a.m_arPictures, b.m_arPictures);
    EXPECT_EQ(a.m_arTexts, b.m_arTexts);
    EXPECT_EQ(a.m_arAidLines, b.m_arAidLines);
    EXPECT_EQ(a.m_arAidLines2, b.m_arAidLines2);
    EXPECT_EQ(a.m_arFillLines, b.m_arFillLines);
    EXPECT_EQ(a.m_arDarts, b.m_arDarts);
    EXPECT_EQ(a.m_arPleats, b.m_arPleats);
    ASSERT_EQ(a.m_listElements.size(), b.m_listElements.size());
    for (size_t i = 0; i < a.m_listElements.size(); ++i)
        EXPECT_EQ(*a.m_listElements[i], *b.m_listElements[i]) << "element " << i;
    EXPECT_EQ(a.m_listInternal.size(), b.m_listInternal.size());
    EXPECT_EQ(a.m_pGrainLine != nullptr, b.m_pGrainLine != nullptr);
    EXPECT_EQ(a.m_pTwoPointLine != nullptr, b.m_pTwoPointLine != nullptr);
    ASSERT_EQ(a.m_pSourcePttn != nullptr, b.m_pSourcePttn != nullptr);
    if (a.m_pSourcePttn) {
        EXPECT_EQ(a.m_pSourcePttn->m_arOutline, b.m_pSourcePttn->m_arOutline);
        EXPECT_EQ(a.m_pSourcePttn->m_arNetLine, b.m_pSourcePttn->m_arNetLine);
    }
}

void expect_same_copy(const CPttn& a, const CPttn& b) {
    SCOPED_TRACE(a.m_strPttnName + " copy");
    EXPECT_EQ(a.m_rows, b.m_rows);
    EXPECT_EQ(a.m_arOutline, b.m_arOutline);
    for (auto f : {&PttnData::m_offset_x, &PttnData::m_offset_y, &PttnData::m_dAngle, &PttnData::m_dZoomX,
                   &PttnData::m_dZoomY})
        EXPECT_EQ(a.*f, b.*f);
    for (auto f : {&PttnData::m_bMirrored, &PttnData::m_iQueue, &PttnData::m_nGroupId, &PttnData::m_bTied,
                   &PttnData::m_locked, &PttnData::m_bFixed, &PttnData::m_orient_fixed, &PttnData::m_stripe_match,
                   &PttnData::m_block_shape, &PttnData::m_copy_flag, &PttnData::m_nOutputOrder, &PttnData::m_nFoldSide,
                   &PttnData::m_block_kind, &PttnData::m_block_value, &PttnData::m_block_flag,
                   &PttnData::m_bSelected, &PttnData::m_bOverlap})
        EXPECT_EQ(a.*f, b.*f);
    EXPECT_EQ(a.m_arDefect, b.m_arDefect);
    EXPECT_EQ(a.m_block_outline, b.m_block_outline);
    EXPECT_EQ(a.m_copy_rect, b.m_copy_rect);
    EXPECT_EQ(a.m_ptsOutline, b.m_ptsOutline);
    EXPECT_EQ(a.m_ptsBuffer, b.m_ptsBuffer);
    EXPECT_EQ(a.m_rcOutline, b.m_rcOutline);
    ASSERT_NE(b.m_pStylePttn, nullptr);
    EXPECT_EQ(a.m_pStylePttn->m_strPttnName, b.m_pStylePttn->m_strPttnName);
}

void expect_same_documents(const CMarkerDoc& a, const CMarkerDoc& b) {
    EXPECT_EQ(a.m_carried, b.m_carried);
    EXPECT_EQ(a.m_database_id, b.m_database_id);
    EXPECT_EQ(a.m_iActiveMarker, b.m_iActiveMarker);
    EXPECT_EQ(a.m_def, b.m_def);
    ASSERT_EQ(a.m_set.Count(), b.m_set.Count());
    for (int i = 0; i < a.m_set.Count(); ++i) {
        const CMarker& ma = *a.m_set.At(i);
        const CMarker& mb = *b.m_set.At(i);
        SCOPED_TRACE(ma.m_name);
        EXPECT_EQ(ma.m_name, mb.m_name);
        EXPECT_EQ(ma.m_def, mb.m_def);
        EXPECT_EQ(ma.m_figures, mb.m_figures);
        EXPECT_EQ(ma.m_annotations, mb.m_annotations);
        EXPECT_EQ(ma.m_picture, mb.m_picture);
        ASSERT_EQ(ma.m_styles.size(), mb.m_styles.size());
        for (size_t s = 0; s < ma.m_styles.size(); ++s) {
            const CStyle& sa = *ma.m_styles[s];
            const CStyle& sb = *mb.m_styles[s];
            EXPECT_EQ(sa.m_nMagic, sb.m_nMagic);
            EXPECT_EQ(sa.m_modified_time, sb.m_modified_time);
            EXPECT_EQ(sa.m_strName, sb.m_strName);
            EXPECT_EQ(sa.m_strFilePath, sb.m_strFilePath);
            EXPECT_EQ(sa.m_arSizeNames, sb.m_arSizeNames);
            EXPECT_EQ(sa.m_arSets, sb.m_arSets);
            EXPECT_EQ(sa.m_arReverseSets, sb.m_arReverseSets);
            ASSERT_EQ(sa.m_arStripeMarks.size(), sb.m_arStripeMarks.size());
            EXPECT_EQ(sa.m_arStripeMarks[0].size(), sb.m_arStripeMarks[0].size());
            EXPECT_EQ(sa.m_arStripeMarks[0][0]->m_nPosV, sb.m_arStripeMarks[0][0]->m_nPosV);
            EXPECT_EQ(sa.m_arStripeMarks[0][0]->m_nNo, sb.m_arStripeMarks[0][0]->m_nNo);
            ASSERT_EQ(sa.m_notch_shapes.size(), sb.m_notch_shapes.size());
            EXPECT_EQ(sa.m_notch_shapes[0].lines, sb.m_notch_shapes[0].lines);
            ASSERT_EQ(sa.m_plstPttns.size(), sb.m_plstPttns.size());
            for (size_t p = 0; p < sa.m_plstPttns.size(); ++p) {
                expect_same_piece(*sa.m_plstPttns[p], *sb.m_plstPttns[p]);
                EXPECT_EQ(sa.m_plstPttns[p]->m_arPlacedCopies.size(), sb.m_plstPttns[p]->m_arPlacedCopies.size());
            }
        }
        for (auto list : {&CMarker::m_placed, &CMarker::m_buffer}) {
            ASSERT_EQ((ma.*list).size(), (mb.*list).size());
            for (size_t p = 0; p < (ma.*list).size(); ++p)
                expect_same_copy(*(ma.*list)[p], *(mb.*list)[p]);
        }
    }
}

}  // namespace

TEST(MarkerFile, StartsWithMagicVersionAndHeaderFields) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    const std::string bytes = save(doc);
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("VXMF\x03\x00\x3E\x00", 8));
    EXPECT_EQ(int_at(bytes, 8), 17);   // carried
    EXPECT_EQ(int_at(bytes, 12), 0);   // calculation mode
    EXPECT_EQ(int_at(bytes, 16), 1);
    EXPECT_EQ(int_at(bytes, 20), 0);
    EXPECT_EQ(int_at(bytes, 24), 42);  // database record id
    EXPECT_EQ(int_at(bytes, 28), -1);  // no cut plan, so no nesting block
    EXPECT_EQ(int_at(bytes, 32), 3);   // the body opens with the working definition's plies
}

TEST(MarkerFile, RoundTripKeepsEveryFieldAndSavesIdenticalBytes) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    // A companion that differs from its piece is stored; the others are rebuilt.
    CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    front.m_pSourcePttn->m_arOutline[0].m_listItems[1].m_arX[0] += 50;
    doc.m_cut_plan_state = 0;
    doc.m_nest_block.NestTime = 30;
    doc.m_nest_block.NestEfficiency = 88.5;
    doc.m_nest_block.VerticalSetsInMaxColor = 4;
    doc.m_nest_block.SetPttnsBufferValue = 0.75;
    const std::string first = save(doc);

    CMarkerDoc reopened(prompt);
    reopened.m_cut_order_setting = 2;
    ASSERT_TRUE(reopened.ReadMarkerFile(first, "a.mkr", false));
    EXPECT_TRUE(prompt.message_ids().empty());
    EXPECT_EQ(reopened.m_version_read, 362);
    EXPECT_EQ(reopened.m_cut_plan_state, 0);
    EXPECT_EQ(reopened.m_nest_block, doc.m_nest_block);
    EXPECT_EQ(reopened.m_iActiveMarker, 0);
    EXPECT_EQ(reopened.m_name, "Cotton");
    EXPECT_EQ(reopened.PlacedPttns(), &reopened.m_set.At(0)->m_placed);
    expect_same_documents(doc, reopened);
    EXPECT_TRUE(same_bytes(save(reopened), first));
}

TEST(MarkerFile, SavesThroughTheFileSystemAndKeepsTheOldFileOnFailure) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    TempDir dir;
    const fs::path path = dir.path / "lay.mkr";
    doc.m_modified = true;
    ASSERT_TRUE(doc.SaveMarkerFile(path));
    EXPECT_FALSE(doc.m_modified);

    CMarkerDoc reopened(prompt);
    reopened.m_cut_order_setting = 2;
    ASSERT_TRUE(reopened.ReadMarkerFileByPath(path, true));
    EXPECT_TRUE(reopened.m_has_marker);
    expect_same_documents(doc, reopened);

    // A save that cannot complete leaves the old file whole: a read-only
    // folder (not for root), and a target the new file cannot replace.
    const std::string old_bytes = *platform::read_file(path);
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    doc.m_modified = true;
    const bool saved = doc.SaveMarkerFile(path);
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(*platform::read_file(path), old_bytes);
    EXPECT_EQ(doc.m_modified, !saved);
    const fs::path blocked = dir.path / "blocked.mkr";
    fs::create_directories(blocked / "inside");
    doc.m_modified = true;
    EXPECT_FALSE(doc.SaveMarkerFile(blocked));
    EXPECT_TRUE(doc.m_modified);
    EXPECT_EQ(prompt.asked().back().text, "Can not open file!(-1)");
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);  // no temporary left

    EXPECT_FALSE(reopened.ReadMarkerFileByPath(dir.path / "missing.mkr", true));
    EXPECT_EQ(prompt.message_ids().back(), 20095);
    EXPECT_EQ(reopened.m_set.Count(), 2);
}

TEST(MarkerFile, EveryTruncationIsRefusedAndLeavesTheDocumentAsItWas) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc source(prompt);
    fixture::fill(source);
    const std::string bytes = save(source);

    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.ActivateMarker(1);
    const CMarker* lining = doc.m_set.At(1);
    for (size_t n = 0; n < bytes.size(); ++n) {
        ASSERT_FALSE(doc.ReadMarkerFile(bytes.substr(0, n), "cut.mkr", false)) << "prefix " << n;
        ASSERT_EQ(doc.m_set.Count(), 2);
        ASSERT_EQ(doc.m_set.At(1), lining);
        ASSERT_EQ(doc.m_iActiveMarker, 1);
    }
    const auto ids = prompt.message_ids();
    EXPECT_EQ(ids.size(), bytes.size());
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](int id) { return id == 20103; }));
    EXPECT_EQ(prompt.asked().back().text, "\"cut.mkr\" \xE9\x9D\x9E\xE6\x9C\x89\xE6\x95\x88\xE6\x96\x87\xE6\xA1\xA3!");
    EXPECT_TRUE(doc.ReadMarkerFile(bytes, "cut.mkr", false));
}

TEST(MarkerFile, AnglesAreWrittenWithinAHalfTurn) {
    struct Row {
        double angle;
        double written;
    };
    for (const Row& r : {Row{540.0, 180.0}, Row{-190.0, 170.0}, Row{-180.0, 180.0}, Row{725.0, 5.0}}) {
        SCOPED_TRACE(r.angle);
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        fixture::fill(doc);
        doc.m_set.At(1)->m_placed[0]->m_dAngle = r.angle;
        CMarkerDoc reopened(prompt);
        ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "a.mkr", false));
        EXPECT_EQ(reopened.m_set.At(1)->m_placed[0]->m_dAngle, r.written);
    }
}

TEST(MarkerFile, OneMarkerModeWritesOnlyTheNamedMarker) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_save_one_marker = true;
    doc.m_save_marker_name = "Lining";
    CMarkerDoc reopened(prompt);
    ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "one.mkr", false));
    ASSERT_EQ(reopened.m_set.Count(), 1);
    EXPECT_EQ(reopened.m_iActiveMarker, 0);
    EXPECT_EQ(reopened.m_set.At(0)->m_name, "Lining");
    EXPECT_EQ(reopened.m_set.At(0)->m_placed.size(), 1u);
}

TEST(MarkerFile, OneMarkerModeWritesOneMarkerOfARepeatedName) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_set.At(0)->m_name = "Lining";
    doc.m_save_one_marker = true;
    doc.m_save_marker_name = "Lining";
    CMarkerDoc reopened(prompt);
    ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "one.mkr", false));
    ASSERT_EQ(reopened.m_set.Count(), 1);
    EXPECT_EQ(reopened.m_set.At(0)->m_placed.size(), 4u);  // the first of the two
}

TEST(MarkerFile, APictureWithoutAnImageIsLeftOutSoTheFileStaysReadable) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    front.m_arPictures[1].push_back(CPttnPicture());
    CMarkerDoc reopened(prompt);
    ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "pictures.mkr", false));
    const CPttn& read = *reopened.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    EXPECT_EQ(read.m_arPictures[1].size(), 1u);
    EXPECT_EQ(read.m_arPictures[1][0], front.m_arPictures[1][0]);
}

TEST(MarkerFile, EmptyDocumentIsTheDefinitionAndNoMarkers) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    const std::string bytes = save(doc);
    // Header (32 bytes), the definition record (92 bytes with an empty
    // description), index -1, count 0, 1, 0.
    ASSERT_EQ(bytes.size(), 32u + 92u + 16u);
    EXPECT_EQ(int_at(bytes, 124), -1);
    EXPECT_EQ(int_at(bytes, 128), 0);
    EXPECT_EQ(int_at(bytes, 132), 1);
    CMarkerDoc reopened(prompt);
    ASSERT_TRUE(reopened.ReadMarkerFile(bytes, "empty.mkr", false));
    EXPECT_EQ(reopened.m_set.Count(), 0);
    EXPECT_EQ(reopened.m_iActiveMarker, -1);
}

TEST(MarkerFile, CalculationRunWritesALayWithNothingPlaced) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    CStyle& shirt = *doc.m_set.At(0)->m_styles[0];
    shirt.m_arLayQuantity = {5, 0, 2};
    doc.m_calc_running = true;
    doc.m_calc_plies = 12;
    CMarkerDoc reopened(prompt);
    ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "lay.mkr", false));
    const CMarker& cotton = *reopened.m_set.At(0);
    EXPECT_EQ(cotton.m_def.m_plies, 12);
    EXPECT_EQ(reopened.m_set.At(1)->m_def.m_plies, 12);
    EXPECT_TRUE(cotton.m_placed.empty());
    EXPECT_TRUE(cotton.m_buffer.empty());
    const CStyle& read = *cotton.m_styles[0];
    EXPECT_EQ(read.m_arSets, (std::vector<int32_t>{5, 0, 2}));
    EXPECT_EQ(read.m_arReverseSets, (std::vector<int32_t>{0, 0, 0}));
    const CPttn& front = *read.m_plstPttns[0];
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(front.m_rows[r].placed, 0);
        EXPECT_EQ(front.m_rows[r].remaining, shirt.m_arLayQuantity[r] * 2);  // two per garment
    }
}

TEST(MarkerFile, SavingOnlyThePlacedPartCountsThePlacedCopies) {
    struct Row {
        const char* name;
        int32_t mode;
        int32_t remaining, unmirrored, mirrored;  // as written
        int32_t unmirrored_after, mirrored_after;  // held by the piece afterwards
    };
    // Size 2 of "front" has placed 2, remaining 12, unmirrored 6, mirrored 6
    // as held; one mirrored copy of it lies on the 3-ply marker.
    for (const Row& r : {Row{"ordinary save", 0, 12, 6, 6, 6, 6}, Row{"placed part alone", 1, 0, 0, 3, 6, 3},
                         Row{"lay save", 2, 12, 6, 6, 6, 3}}) {
        SCOPED_TRACE(r.name);
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        fixture::fill(doc);
        CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
        front.m_rows[2].mirrored = 6;
        doc.m_piece_write_mode = r.mode;
        const std::string bytes = save(doc);
        EXPECT_EQ(front.m_rows[2].unmirrored, r.unmirrored_after);
        EXPECT_EQ(front.m_rows[2].mirrored, r.mirrored_after);
        CMarkerDoc reopened(prompt);
        ASSERT_TRUE(reopened.ReadMarkerFile(bytes, "part.mkr", false));
        const PttnRow& row = reopened.m_set.At(0)->m_styles[0]->m_plstPttns[0]->m_rows[2];
        EXPECT_EQ(row.placed, 2);
        EXPECT_EQ(row.remaining, r.remaining);
        EXPECT_EQ(row.unmirrored, r.unmirrored);
        EXPECT_EQ(row.mirrored, r.mirrored);
    }
}

TEST(MarkerFile, PreviewReadingLeavesTheDocumentsIndexAndSkipsTheBufferMarker) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_iActiveMarker = 1;
    const std::string bytes = save(doc);
    CReadBuffer in(bytes.substr(32));
    CMarkerSet set;
    BodyReadState state;
    state.cut_order_setting = 2;
    ASSERT_TRUE(set.ReadMarkerSet(in, 1, 362, state));
    EXPECT_EQ(state.active_index, 1);
    EXPECT_GT(in.remaining(), 0u);  // the buffer placements were not read
    EXPECT_TRUE(set.At(0)->m_buffer.empty());
    ASSERT_EQ(set.At(0)->m_placed.size(), 4u);
    EXPECT_EQ(set.At(0)->m_placed[0]->m_strCode, "S0");  // labelled with its size
}

TEST(MarkerFile, PlacedOutlineRecordIsInMillimetres) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    CMarker& lining = *doc.m_set.At(1);
    CPttn& copy = *lining.m_placed[0];
    copy.m_offset_x = 12345;
    copy.m_offset_y = 678;
    MemoryFile file;
    ASSERT_TRUE(doc.WriteOutlinesToFile(file, lining));
    const std::string& bytes = file.bytes();
    EXPECT_EQ(int_at(bytes, 0), 1);
    EXPECT_EQ(int_at(bytes, 4), 555);   // the style's database id
    EXPECT_EQ(int_at(bytes, 8), 14000);  // the piece's number
    size_t at = 12;
    at += 4 + static_cast<size_t>(int_at(bytes, at));  // piece name
    at += 4 + static_cast<size_t>(int_at(bytes, at));  // size name
    EXPECT_EQ(int_at(bytes, at), 4);
    // The first outline point is the piece origin, so it lies at the offset.
    EXPECT_EQ(int_at(bytes, at + 4), 123);
    EXPECT_EQ(int_at(bytes, at + 8), 6);
}

TEST(MarkerFile, ReadingToMeasureActivatesNothing) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc source(prompt);
    fixture::fill(source);
    const std::string bytes = save(source);
    CMarkerDoc doc(prompt);
    doc.m_cut_order_setting = 2;
    ASSERT_TRUE(doc.ReadMarkerFile(bytes, "measure.mkr", true));
    EXPECT_EQ(doc.m_set.Count(), 2);
    EXPECT_EQ(doc.m_iActiveMarker, 0);  // the file's index, for the caller
    EXPECT_EQ(doc.m_name, "");
    EXPECT_EQ(doc.m_annotations, nullptr);
    EXPECT_EQ(doc.m_figures, MarkerFigures());
    EXPECT_EQ(doc.m_set.At(0)->m_figures.used_length, 123456);
}

TEST(MarkerFile, StoredOutputOrderKeepsOrDropsTheCutOrderIndex) {
    // The record carries the output order; a cutting-order number set apart
    // from it must neither be written nor decide the check.
    struct Row {
        const char* name;
        int32_t output_order;  // of the last placed copy of the first marker; the others hold 5
        int32_t index_after;
    };
    for (const Row& r : {Row{"all ordered", 4, 2}, Row{"one unordered", 0, -1}}) {
        SCOPED_TRACE(r.name);
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        fixture::fill(doc);
        auto& placed = doc.m_set.At(0)->m_placed;
        ASSERT_FALSE(placed.empty());
        for (auto& copy : placed)
            copy->m_nOutputOrder = 5;
        placed.back()->m_nOutputOrder = r.output_order;
        CMarkerDoc reopened(prompt);
        reopened.m_cut_order_setting = 2;
        ASSERT_TRUE(reopened.ReadMarkerFile(save(doc), "order.mkr", true));
        const CMarker& m = *reopened.m_set.At(0);
        EXPECT_EQ(m.m_def.m_cut_order_index, r.index_after);
        EXPECT_EQ(m.m_placed.back()->m_nOutputOrder, r.output_order);
    }
}

TEST(MarkerFile, AStoredNegativeIndexShowsNoMarkerAndNoExtent) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc source(prompt);
    fixture::fill(source);
    source.m_iActiveMarker = -1;
    const std::string bytes = save(source);

    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    doc.m_figures.used_length = 700;
    doc.m_figures.left_edge = 300;
    doc.m_figures.bottom_edge = 900;
    ASSERT_TRUE(doc.ReadMarkerFile(bytes, "none.mkr", false));
    EXPECT_EQ(doc.m_set.Count(), 2);
    EXPECT_EQ(doc.m_iActiveMarker, -1);
    EXPECT_EQ(doc.PlacedPttns(), nullptr);
    EXPECT_EQ(doc.m_figures.used_length, 0);
    EXPECT_EQ(doc.m_figures.left_edge, 0);
    EXPECT_EQ(doc.m_figures.bottom_edge, 0);
}
