#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exchange/hpgl_parser.h"
#include "exchange/pe_decoder.h"
#include "platform/prompt.h"

namespace {

using Coords = std::vector<std::pair<double, double>>;

std::vector<CImportPolyline*> lines_of(const CHpglParser& p) {
    std::vector<CImportPolyline*> out;
    for (CImportEntity* e : p.m_lstEntities)
        if (e->m_nType == kImportOpenPath)
            out.push_back(static_cast<CImportPolyline*>(e));
    return out;
}

std::vector<CImportText*> texts_of(const CHpglParser& p) {
    std::vector<CImportText*> out;
    for (CImportEntity* e : p.m_lstEntities)
        if (e->m_nType == kImportText)
            out.push_back(static_cast<CImportText*>(e));
    return out;
}

Coords coords(const CImportPolyline& line) {
    Coords out;
    for (const CImportPoint* p : line.m_lstPoints)
        out.emplace_back(p->m_x, p->m_y);
    return out;
}

// The lines that carry a stroke (more than the lone pen-up point).
std::vector<Coords> strokes(const CHpglParser& p) {
    std::vector<Coords> out;
    for (CImportPolyline* l : lines_of(p))
        if (l->GetPointCount() > 1)
            out.push_back(coords(*l));
    return out;
}

// Encodes one signed number the way PE data holds it (base 64).
std::string pe_number(long long v) {
    unsigned long long u = v < 0 ? (static_cast<unsigned long long>(-v) << 1) | 1 : static_cast<unsigned long long>(v) << 1;
    std::string out;
    while (u >= 64) {
        out += static_cast<char>(63 + (u & 63));
        u >>= 6;
    }
    out += static_cast<char>(191 + u);
    return out;
}

}  // namespace

TEST(HpglParser, StrokesBecomePolylinesWithTheirPen) {
    CHpglParser p;
    ASSERT_EQ(p.ReadBytes("IN;SP2;PU0,0;PD100,0,100,100;PU200,0;PD300,0;"), 1);
    const auto lines = lines_of(p);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(coords(*lines[0]), (Coords{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(coords(*lines[1]), (Coords{{200, 0}, {300, 0}}));
    EXPECT_EQ(lines[0]->m_nPen, 2);
    EXPECT_EQ(lines[1]->m_nPen, 2);
    EXPECT_EQ(p.m_dMaxX, 300.0);
    EXPECT_EQ(p.m_dMaxY, 100.0);
}

TEST(HpglParser, ScannerCases) {
    struct Row { const char* name; std::string text; std::vector<Coords> strokes; };
    const Row rows[] = {
        {"no separator before the next mnemonic", "PU10,10PD20,20", {{{10, 10}, {20, 20}}}},
        {"minus splits nothing: 100-200 is 100", "PA100-200;PD5,5;", {{{0, 0}, {5, 5}}}},
        {"lower case and blanks", "in; pu 0 0; pd 10 0\n10 10;", {{{0, 0}, {10, 0}, {10, 10}}}},
        {"PA follows the pen", "PU0,0;PD;PA50,0,50,50;", {{{0, 0}, {0, 0}, {50, 0}, {50, 50}}}},
        {"leading plus", "PU+5,+5;PD+10,+5;", {{{5, 5}, {10, 5}}}},
        {"an odd last argument is ignored", "PU0,0;PD10,10,20;", {{{0, 0}, {10, 10}}}},
        {"unterminated PU without arguments", "PU0,0;PD10,0;PU", {{{0, 0}, {10, 0}}}},
        {"pending number at the end", "PU0,0;PD10,20", {{{0, 0}, {10, 20}}}},
        {"unknown mnemonics skipped", "PU0,0;ZZ1,2;VS10;PD7,7;", {{{0, 0}, {7, 7}}}},
        {"ESC skips four bytes", "PU0,0;\x1b.@;0PD3,3;", {{{0, 0}, {3, 3}}}},
        // Strokes before any PU used to be dropped.
        {"PD before the first PU", "IN;PD100,0;PD100,100;PU;", {{{0, 0}, {100, 0}, {100, 100}}}},
        // A NUL used to cut off the rest of its chunk.
        {"NUL is passed over", std::string("PU0,0;\0PD10,0;", 14), {{{0, 0}, {10, 0}}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CHpglParser p;
        p.ReadBytes(r.text + ",");  // the trailing comma only satisfies the read check
        EXPECT_EQ(strokes(p), r.strokes);
    }
}

TEST(HpglParser, RefusesTextWithoutCommaOrStar) {
    CHpglParser p;
    EXPECT_EQ(p.ReadBytes("IN;PU;PD;"), 0);
    EXPECT_EQ(p.ReadBytes(""), 0);
    EXPECT_TRUE(p.m_lstEntities.empty());
    EXPECT_EQ(p.ReadBytes("IN;PU*"), 1);
}

TEST(HpglParser, MissingFileTellsThePrompt) {
    CHpglParser p;
    platform::ScriptedPrompt prompt;
    EXPECT_EQ(p.Read("/nonexistent/plot.plt", prompt), 0);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "File could not be opened ");
}

TEST(HpglParser, Scaling) {
    CHpglParser p;
    p.ReadBytes("SC0,100,0,100;PU1,2;");
    EXPECT_EQ(p.m_dScaleX, 400.0);
    EXPECT_EQ(p.m_dScaleY, 400.0);
    EXPECT_EQ(p.m_ptPen.m_x, 400.0);
    EXPECT_EQ(p.m_ptPen.m_y, 800.0);

    p.ReadBytes("SC0,100,0,200,1;");
    EXPECT_EQ(p.m_dScaleX, 200.0);
    EXPECT_EQ(p.m_dScaleY, 200.0);
    EXPECT_EQ(p.m_ptOrigin.m_x, 10000.0);
    EXPECT_EQ(p.m_ptOrigin.m_y, 0.0);

    p.ReadBytes("SC0,0,0,100;");
    EXPECT_EQ(p.m_dScaleX, 1.0);
    p.ReadBytes("SC0,100,0,100,1,0,0;");
    EXPECT_EQ(p.m_nScaleType, 1);
    EXPECT_EQ(p.m_dScaleX, 400.0);
    p.ReadBytes("SC0,100,0,100,2,0,0;");  // seven values need a fifth of exactly 1
    EXPECT_EQ(p.m_dScaleX, 1.0);
    p.ReadBytes("SC0,2,0,3,2;PU10,10;");  // point factors
    EXPECT_EQ(p.m_dScaleX, 2.0);
    EXPECT_EQ(p.m_ptPen.m_y, 30.0);

    p.ReadBytes("IP0,0,4000,4000;SC0,100,0,100;");
    EXPECT_EQ(p.m_dScaleX, 40.0);
    p.ReadBytes("IP100,100;");  // keeps the P1-P2 size
    EXPECT_EQ(p.m_ptP2.m_x, 40100.0);
    p.ReadBytes("IP5,5,5,5;");  // equal points are pulled apart
    EXPECT_EQ(p.m_ptP2.m_x, 6.0);

    p.ReadBytes("PU0,0;PD500,10;PG;PU10,0;PD20,0;");
    EXPECT_EQ(p.m_ptOrigin.m_x, 500.0);
    EXPECT_EQ(p.m_ptPen.m_x, 520.0);
}

TEST(HpglParser, LineTypesPensAndLabelSettings) {
    struct Row { const char* text; int line_type; };
    for (const Row& r : {Row{"LT5;", 3}, Row{"LT1;", 2}, Row{"LT2;", 1}, Row{"LT-3;", 1},
                         Row{"LT5;LT0;", 3}, Row{"LT5;LT9;", 3}, Row{"LT5;LT;", 0}}) {
        SCOPED_TRACE(r.text);
        CHpglParser p;
        p.ReadBytes(std::string(r.text) + "PU1,1;PD2,2;");
        EXPECT_EQ(p.m_nCurLineType, r.line_type);
        EXPECT_EQ(lines_of(p).back()->m_nLineType, r.line_type);
    }
    CHpglParser p;
    p.ReadBytes("LO10;,");
    EXPECT_EQ(p.m_nLabelOrigin, 1);
    p.ReadBytes("LO14;,");
    EXPECT_EQ(p.m_nLabelOrigin, 14);
    p.ReadBytes("LO20;,");
    EXPECT_EQ(p.m_nLabelOrigin, 1);
    p.ReadBytes("SP3.5;DI0,1;,");
    EXPECT_EQ(p.m_nCurPen, 4);
    EXPECT_DOUBLE_EQ(p.m_dLabelDir, 1.5707963267948966);
    p.ReadBytes("SI0.2,0.3;,");  // centimetres into plotter units
    EXPECT_DOUBLE_EQ(p.m_dCharWidth, 80.0);
    EXPECT_DOUBLE_EQ(p.m_dCharHeight, 120.0);
    p.ReadBytes("SI;,");
    EXPECT_DOUBLE_EQ(p.m_dCharWidth, 600.0);
    p.ReadBytes("SI0.2,0.3;IN;,");
    EXPECT_DOUBLE_EQ(p.m_dCharWidth, 0.285 * 400);
    EXPECT_EQ(p.m_dCharHeight, 150.0);
}

TEST(HpglParser, Labels) {
    struct Row { const char* name; std::string text; std::vector<std::string> labels; };
    const Row rows[] = {
        {"semicolon is text", "PU10,20;LBAB;C\x03PU0,0;", {"AB;C"}},
        {"empty label, reading goes on", "LB\x03PU5,5;PD6,6;", {}},
        {"blanks before the text dropped", "PU1,1;LB  12 X\x03;", {"12 X"}},
        {"open label at the end", "PU1,1;LBABC", {}},
        {"DT sets the terminator", "DT@,1;LBAB@PU3,3;LBCD@;", {"AB", "CD"}},
        {"IN restores ETX", "DT@;IN;LBA@B\x03", {"A@B"}},
        {"DT; restores ETX", "DT@;DT;LBA@B\x03", {"A@B"}},
        {"GBK bytes become UTF-8", "LB\xc3\xe6\x03", {"\xe9\x9d\xa2"}},
        {"CO comment skipped", "CO\"PD9,9\";LBOK\x03", {"OK"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CHpglParser p;
        p.ReadBytes(r.text + ",");
        std::vector<std::string> got;
        for (CImportText* t : texts_of(p))
            got.push_back(t->m_strText);
        EXPECT_EQ(got, r.labels);
    }
    CHpglParser p;
    p.ReadBytes("SC0,100,0,100;PU1,2;DI1,0;LO3;LBAB;C\x03,");
    const auto texts = texts_of(p);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->m_ptPos.m_x, 400.0);
    EXPECT_EQ(texts[0]->m_ptPos.m_y, 800.0);
    EXPECT_EQ(texts[0]->m_nOrigin, 3);
    EXPECT_EQ(texts[0]->m_dHeight, 150.0);
    EXPECT_DOUBLE_EQ(texts[0]->m_dWidth, 114.0);
}

TEST(HpglParser, EncodedPolyline) {
    // Absolute move to (100, 200), relative strokes by (50, 0) and (0, -30),
    // pen 3 selected inside the data.
    const std::string data = ":" + pe_number(3) + "<=" + pe_number(100) + pe_number(200) +
                             pe_number(50) + pe_number(0) + pe_number(0) + pe_number(-30);
    CHpglParser p;
    p.ReadBytes("IN;PE" + data + ";PU0,0;");
    const auto s = strokes(p);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0], (Coords{{100, 200}, {150, 200}, {150, 170}}));
    EXPECT_EQ(lines_of(p)[0]->m_nPen, 3);
}

TEST(PeDecoder, FlagsBasesFractionsAndSaturation) {
    using exchange::DecodePolylineEncoded;
    using Kind = exchange::PeStep::Kind;
    // Base 32: "7", then 5 -> 10 (sign clear) -> digits 63+10 then terminator 95+0.
    auto steps = DecodePolylineEncoded(std::string("7") + static_cast<char>(95 + 10) + static_cast<char>(95 + 3));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Kind::Draw);
    EXPECT_EQ(steps[0].x, 5.0);
    EXPECT_EQ(steps[0].y, -1.0);

    steps = DecodePolylineEncoded(">" + pe_number(2) + pe_number(6) + pe_number(-2));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].x, 1.5);
    EXPECT_EQ(steps[0].y, -0.5);

    // A run of non-terminal digits saturates rather than overflowing.
    steps = DecodePolylineEncoded(std::string(400, '~') + static_cast<char>(200) + pe_number(1));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_GT(steps[0].x, 1e15);
    EXPECT_TRUE(DecodePolylineEncoded(pe_number(1)).empty());  // x without y
}
