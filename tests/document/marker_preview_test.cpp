// The marker preview reads files into a set of its own: which versions it
// takes, which reader each goes to, and that the document stays untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <unistd.h>

#include "document/marker_doc.h"
#include "document/marker_preview.h"
#include "document/write_buffer.h"
#include "marker_bytes.h"
#include "marker_fixture.h"

namespace fs = std::filesystem;

namespace {

using marker_bytes::ByteWriter;
using marker_bytes::definition;
using marker_bytes::header;
using marker_bytes::nest_block;

// A single-marker body: 2 pieces, the second overlapping.
void single_body(ByteWriter& w) {
    for (int i = 0; i < 4; ++i)
        w.str("skip");
    w.str("one marker");
    w.i32(2).i32(300000).i32(150000).i32(100).i32(200).i32(300).i32(400).i32(1).i32(0).i32(0).i32(0);
    w.i32(0).i32(250000).f64(77.5).i32(2);
    w.str("M").i32(3).i32(0).i32(3).i32(0).i32(0).i32(1000).i32(0).i32(1000).i32(1000);
    w.str("L").i32(1).i32(1).i32(2).i32(10).i32(10).i32(20).i32(20);
}

// `markers` empty markers in the layout of version v, active index `active`.
void set_body(ByteWriter& w, int v, int markers, int active) {
    definition(w, v);
    w.i32(active).i32(markers);
    if (v >= 362)
        w.i32(1);
    if (v >= 206)
        w.i32(0);
    for (int m = 0; m < markers; ++m) {
        definition(w, v);
        w.str("M" + std::to_string(m)).i32(5000).f64(50.0);
    }
    for (int m = 0; m < markers; ++m) {
        for (int k = 0; k < 7; ++k)
            w.f64(k);
        w.i32(0).i32(10).i32(5000);
        w.i32(0).i32(0);
        if (v >= 326)
            w.i32(0).i32(0);
        w.i32(0).i32(0).i32(0);
        w.i32(0).i32(5000).i32(5000).i32(0).i32(0).i32(0);
        w.i32(0);
    }
    for (int m = 0; m < markers; ++m)
        w.i32(0);
    for (int m = 0; m < markers; ++m)
        w.i32(0);
}

class TempFolder {
public:
    TempFolder() {
        m_path = fs::temp_directory_path() / ("vx_preview_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path p = m_path / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    fs::path m_path;
};

struct Loaded {
    bool ok;
    int markers;
};

Loaded preview(CMarkerDoc& doc, const fs::path& path) {
    CPreviewMarkerFile p(doc);
    p.SetPath(path);
    const bool ok = p.LoadPreview();
    return {ok, p.Markers().Count()};
}

}  // namespace

TEST(MarkerPreview, VersionsAndReaders) {
    struct Row {
        const char* name;
        std::string bytes;
        bool ok;
        int markers;
    };
    const auto file = [](const char* magic, int v, auto body) {
        ByteWriter w;
        header(w, magic, v);
        body(w);
        return w.bytes();
    };
    const auto single = [](ByteWriter& w) { single_body(w); };
    const auto set_of = [](int v) { return [v](ByteWriter& w) { set_body(w, v, 1, 0); }; };
    const Row rows[] = {
        {"110 refused", file("VXMF", 110, single), false, 0},
        {"111 own reader", file("VXMF", 111, single), true, 1},
        {"116 KQMF refused", file("KQMF", 116, single), false, 0},
        {"199 own reader", file("VXMF", 199, single), true, 1},
        {"200 older reader missing", file("VXMF", 200, set_of(200)), false, 0},
        {"203 current reader", file("VXMF", 203, set_of(203)), true, 1},
        {"343 flag 0 counts as -1", file("VXMF", 343, [](ByteWriter& w) { w.i32(0); set_body(w, 343, 1, 0); }), true, 1},
        {"344 flag 0 has a block",
         file("VXMF", 344, [](ByteWriter& w) { w.i32(0); nest_block(w, 344); set_body(w, 344, 1, 0); }), true, 1},
        {"342 legacy block",
         file("VXMF", 342,
              [](ByteWriter& w) {
                  w.i32(0).i32(1).f64(2.0);
                  for (int i = 0; i < 10; ++i)
                      w.i32(i);
                  w.f64(3.0);
                  set_body(w, 342, 1, 0);
              }),
         true, 1},
        {"342 flag 5 no block", file("VXMF", 342, [](ByteWriter& w) { w.i32(5); set_body(w, 342, 1, 0); }), true, 1},
        {"362 current", file("VXMF", 362, [](ByteWriter& w) { w.i32(-1); set_body(w, 362, 2, 1); }), true, 2},
        {"363 refused", file("VXMF", 363, [](ByteWriter& w) { w.i32(-1); set_body(w, 362, 1, 0); }), false, 0},
        {"foreign magic", file("ABCD", 362, [](ByteWriter& w) { w.i32(-1); set_body(w, 362, 1, 0); }), false, 0},
    };
    TempFolder dir;
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Loaded got = preview(doc, dir.write("f.mkr", r.bytes));
        EXPECT_EQ(got.ok, r.ok);
        EXPECT_EQ(got.markers, r.markers);
    }
    EXPECT_TRUE(prompt.asked().empty()) << "the preview is silent";
}

TEST(MarkerPreview, SingleMarkerFileReadByTheOwnReader) {
    ByteWriter w;
    header(w, "VXMF", 150);
    single_body(w);
    TempFolder dir;
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    doc.m_preview_index = 7;
    CPreviewMarkerFile p(doc);
    p.SetPath(dir.write("a.mkr", w.bytes()));
    ASSERT_TRUE(p.LoadPreview());
    ASSERT_EQ(p.ShownIndex(), 0);
    EXPECT_EQ(doc.m_preview_index, 7) << "files of one marker carry no index";
    const CMarker& m = *p.ShownMarker();
    EXPECT_EQ(m.m_name, "");
    EXPECT_EQ(m.m_def.m_description, "one marker");
    EXPECT_EQ(m.m_def.m_width, 150000);
    EXPECT_EQ(m.m_def.m_margin_left, 100);
    EXPECT_EQ(m.m_def.m_margin_right, 200);
    EXPECT_EQ(m.m_def.m_margin_top, 300);
    EXPECT_EQ(m.m_def.m_margin_bottom, 400);
    EXPECT_EQ(m.m_def.m_fabric_mode, 1);
    EXPECT_EQ(m.m_figures.used_length, 250000);
    EXPECT_DOUBLE_EQ(m.m_figures.utilisation, 77.5);
    ASSERT_EQ(m.m_placed.size(), 2u);
    EXPECT_EQ(m.m_placed[0]->m_strCode, "M");
    EXPECT_EQ(m.m_placed[0]->m_iQueue, 3);
    EXPECT_EQ(m.m_placed[0]->m_ptsOutline.size(), 3u);
    EXPECT_EQ(m.m_placed[1]->m_bOverlap, 1);
    EXPECT_EQ(m.m_placed[1]->m_ptsOutline[1], CPoint(20, 20));
}

TEST(MarkerPreview, ActiveIndexOutOfRangeShowsTheFirstMarker) {
    ByteWriter w;
    header(w, "VXMF", 362);
    w.i32(-1);
    set_body(w, 362, 3, 5);
    TempFolder dir;
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    CPreviewMarkerFile p(doc);
    p.SetPath(dir.write("three.mkr", w.bytes()));
    ASSERT_TRUE(p.LoadPreview());
    EXPECT_EQ(doc.m_preview_index, 5);
    EXPECT_EQ(p.ShownIndex(), 0);
    EXPECT_EQ(doc.m_preview_index, 0);
    EXPECT_EQ(p.MarkerNames(), (std::vector<std::string>{"M0", "M1", "M2"}));
}

TEST(MarkerPreview, MissingFileShowsNothingAndEmptyPathIsRefused) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc doc(prompt);
    CPreviewMarkerFile p(doc);
    EXPECT_FALSE(p.LoadPreview());
    p.SetPath("/nonexistent/folder/x.mkr");
    EXPECT_TRUE(p.LoadPreview());
    EXPECT_EQ(p.Markers().Count(), 0);
    EXPECT_EQ(p.ShownMarker(), nullptr);
}

// A real file with pieces, then every prefix of it: the document's
// definition, nesting block and markers stay exactly as they were.
TEST(MarkerPreview, DocumentUntouchedByPreviewsOfWholeAndTruncatedFiles) {
    platform::ScriptedPrompt prompt;
    CMarkerDoc source(prompt);
    fixture::fill(source);
    source.m_cut_plan_state = 0;
    source.m_nest_block.NestTime = 99;
    source.m_nest_block.OverlapDis = 4.5;
    document::MemoryFile bytes;
    ASSERT_TRUE(source.WriteMarkerToFile(bytes));

    CMarkerDoc doc(prompt);
    doc.m_def.m_width = 12345;
    doc.m_def.m_description = "mine";
    doc.m_nest_block.NestTime = 7;
    doc.m_nest_block.Gradient = 3;
    doc.m_cut_plan_state = -1;
    const CMarkerDef def = doc.m_def;
    const NestBlock nest = doc.m_nest_block;

    TempFolder dir;
    CPreviewMarkerFile p(doc);
    p.SetPath(dir.write("whole.mkr", bytes.bytes()));
    ASSERT_TRUE(p.LoadPreview());
    ASSERT_EQ(p.Markers().Count(), 2);
    EXPECT_FALSE(p.Markers().At(0)->m_placed.empty());
    for (const auto& copy : p.Markers().At(0)->m_placed)
        EXPECT_FALSE(copy->m_strCode.empty()) << "preview copies carry their size name";
    EXPECT_TRUE(p.Markers().At(0)->m_buffer.empty()) << "buffer placements are skipped";

    const std::string& whole = bytes.bytes();
    for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 16) {
        p.SetPath(dir.write("cut.mkr", whole.substr(0, cut)));
        p.LoadPreview();
    }
    EXPECT_EQ(doc.m_def, def);
    EXPECT_EQ(doc.m_nest_block, nest);
    EXPECT_EQ(doc.m_cut_plan_state, -1);
    EXPECT_EQ(doc.m_set.Count(), 0);
    EXPECT_TRUE(prompt.asked().empty());
}
