// Damaged marker files, each made in the test from a saved document by
// changing a few stored values: every one is refused with the document left
// as it was, and nothing that opens is saved into a file that no longer reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/marker_doc.h"
#include "document/write_buffer.h"
#include "marker_fixture.h"

using document::MemoryFile;

namespace {

std::string save(CMarkerDoc& doc) {
    MemoryFile file;
    EXPECT_TRUE(doc.WriteMarkerToFile(file));
    return file.take();
}

std::string ints(const std::vector<int32_t>& values) {
    std::string out;
    for (const int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
}

std::string text(const std::string& s) { return ints({static_cast<int32_t>(s.size())}) + s; }

// Where the bytes stand in the file; the test fails when they are not there once.
size_t find_once(const std::string& bytes, const std::string& pattern) {
    const size_t at = bytes.find(pattern);
    EXPECT_NE(at, std::string::npos) << "pattern not in the file";
    EXPECT_EQ(bytes.find(pattern, at + 1), std::string::npos) << "pattern more than once";
    return at;
}

void put_int(std::string& bytes, size_t at, int32_t value) { bytes.replace(at, 4, ints({value})); }

void put_short(std::string& bytes, size_t at, int16_t value) {
    bytes[at] = static_cast<char>(static_cast<uint16_t>(value));
    bytes[at + 1] = static_cast<char>(static_cast<uint16_t>(value) >> 8);
}

constexpr int32_t kGrainX = 0x13572468;
constexpr int32_t kGrainY = 0x2468ACE0;
constexpr int32_t kPictureValue = 0x5A5A5A5A;
constexpr int32_t kPictureColour = 0x00ABCDEF;

// The fixture, with a stored companion whose grain line and a piece picture
// can be found by their values.
std::string marked_file() {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    fixture::fill(doc);
    CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    CPttn& companion = *front.m_pSourcePttn;
    companion.m_arOutline[0].m_listItems[1].m_arX[0] += 50;  // differs, so it is stored
    if (companion.m_pGrainLine)
        companion.RemoveElement(companion.m_pGrainLine);
    auto grain = std::make_unique<CPttnElement>(model::kElemGrainLine);
    for (int k = 0; k < 2; ++k) {
        CGradedItem p;
        for (int s = 0; s < 3; ++s) {
            p.m_arX.push_back(kGrainX + 16 * k + s);
            p.m_arY.push_back(kGrainY + 16 * k + s);
        }
        grain->m_listItems.push_back(std::move(p));
    }
    companion.AddElement(std::move(grain));
    CPttnPicture picture;
    picture.m_value = kPictureValue;
    picture.m_colour = kPictureColour;
    picture.m_width = 2;
    picture.m_height = 3;
    picture.m_stride = 8;
    picture.m_pixels.assign(24, 0x33);
    front.m_arPictures[0].push_back(picture);
    return save(doc);
}

// A document that holds content of its own, to show a refusal leaves it be.
struct OpenDocument {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc{prompt};
    const CMarker* lining = nullptr;

    OpenDocument() {
        fixture::fill(doc);
        doc.ActivateMarker(1);
        lining = doc.m_set.At(1);
    }
    void expect_refused(const std::string& bytes, int message) {
        EXPECT_FALSE(doc.ReadMarkerFile(bytes, "damaged.mkr", false));
        EXPECT_EQ(prompt.message_ids(), std::vector<int>{message});
        ASSERT_EQ(doc.m_set.Count(), 2);
        EXPECT_EQ(doc.m_set.At(1), lining);
        EXPECT_EQ(doc.m_iActiveMarker, 1);
    }
};

}  // namespace

TEST(MarkerDamage, TheMarkedFileReadsAndSavesUnchanged) {
    const std::string bytes = marked_file();
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    doc.m_cut_order_setting = 2;
    ASSERT_TRUE(doc.ReadMarkerFile(bytes, "marked.mkr", false));
    const CPttn& front = *doc.m_set.At(0)->m_styles[0]->m_plstPttns[0];
    ASSERT_NE(front.m_pSourcePttn->m_pGrainLine, nullptr);
    EXPECT_EQ(front.m_pSourcePttn->m_pGrainLine->m_listItems.size(), 2u);
    EXPECT_EQ(save(doc), bytes);
}

// Companion grain line: entries per point C, then the point count K.
TEST(MarkerDamage, GrainLineCountsThatCannotBeInTheFileAreRefused) {
    const std::string good = marked_file();
    const size_t first_x = find_once(good, ints({kGrainX, kGrainY}));
    const size_t c_at = first_x - 8, k_at = first_x - 4;
    struct Row {
        const char* name;
        int32_t c, k;
    };
    const Row rows[] = {
        {"points without coordinates, as many as a count holds", 0, 0x7FFFFFFF},
        {"a product that wraps to nothing near 2^31 x 2^30", 0x40000000, 0x7FFFFFFF},
        {"more points than bytes", 3, 0x10000000},
        {"entries per point with no points", 3, 0},
        {"negative entries", -3, 2},
        {"negative points", 3, -2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string bytes = good;
        put_int(bytes, c_at, r.c);
        put_int(bytes, k_at, r.k);
        OpenDocument open;
        open.expect_refused(bytes, 20103);
    }
}

// Seven values after the corners, value and colour: image width and height,
// format, then the block's width, height, stride and format.
TEST(MarkerDamage, APixelBlockOfAnotherSizeThanItsImageIsRefused) {
    const std::string good = marked_file();
    const size_t at = find_once(good, ints({kPictureValue, kPictureColour})) + 8;
    std::string shorter = good;  // an image of two rows over a block of three
    put_int(shorter, at + 4, 2);
    std::string wider = good;
    put_int(wider, at + 12, 3);
    for (const std::string* bytes : {&shorter, &wider}) {
        OpenDocument open;
        open.expect_refused(*bytes, 20103);
    }
}

TEST(MarkerDamage, BytesAfterTheBodyAreRefused) {
    const std::string good = marked_file();
    for (const std::string& tail : {std::string(1, '\0'), std::string("\x01\x02\x03\x04", 4)}) {
        OpenDocument open;
        open.expect_refused(good + tail, 20103);
    }
}

TEST(MarkerDamage, MajorVersionsOutsideOneToThreeAreRefused) {
    const std::string good = marked_file();
    // Each pair gives the readable version 3.62 from a major no program wrote.
    for (const auto& [major, minor] : {std::pair<int16_t, int16_t>{0, 362}, {-1, 462}, {4, -38}}) {
        SCOPED_TRACE(major);
        std::string bytes = good;
        put_short(bytes, 4, major);
        put_short(bytes, 6, minor);
        OpenDocument open;
        open.expect_refused(bytes, 20097);
    }
}

// The style header: magic, version, three integers, the six date fields, the
// resolution and the texts; the first style is "shirt".
TEST(MarkerDamage, StyleDatesAreSavedAsTheyWereRead) {
    const std::string good = marked_file();
    const size_t date_at =
        find_once(good, ints({0x45534756, 7, 3, 8, 9, 2009, 3, 17, 8, 5, 9, 100}) + text("customer") +
                            text("order") + text("shirt")) +
        20;
    ASSERT_EQ(good.substr(date_at, 24), ints({2009, 3, 17, 8, 5, 9}));
    const std::vector<int32_t> dates[] = {
        {1970, 1, 1, 0, 0, 0},          // the epoch itself is a date, not "none"
        {2021, 13, 0, 25, 61, 99},      // out of range, but what the file holds
        {0, 0, 0, 0, 0, 1},
        {100000, -5, 40, 0, 0, 0},      // beyond 16 bits
    };
    for (const auto& date : dates) {
        SCOPED_TRACE(date[0]);
        std::string bytes = good;
        bytes.replace(date_at, 24, ints(date));
        platform::ScriptedPrompt prompt;
        CMarkerDoc doc(prompt);
        doc.m_cut_order_setting = 2;
        ASSERT_TRUE(doc.ReadMarkerFile(bytes, "dated.mkr", false));
        EXPECT_EQ(save(doc), bytes);
    }
    // A style stamped anew is written from its new time.
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    doc.m_cut_order_setting = 2;
    std::string bytes = good;
    bytes.replace(date_at, 24, ints({1970, 1, 1, 0, 0, 0}));
    ASSERT_TRUE(doc.ReadMarkerFile(bytes, "dated.mkr", false));
    doc.m_set.At(0)->m_styles[0]->m_modified_time = 1237277109;
    EXPECT_EQ(save(doc), good);
}
