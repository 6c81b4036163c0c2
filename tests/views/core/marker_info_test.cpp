#include "views/core/marker_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/pttn_box_list.h"
#include "text_output.h"
#include "view_fixture.h"

namespace {

class FakeFabrics : public views::FabricSelection {
public:
    std::string GetSelectedFabricName() const override { return selected; }
    std::vector<std::string> GetFabricNames() const override { return names; }
    std::string selected = "cotton";
    std::vector<std::string> names{"cotton", "lining"};
};

struct Info : ::testing::Test {
    std::unique_ptr<CMarkerAppSettings> settings = view_test::make_settings();
    view_test::MarkerFixture f;
    FakeFabrics fabrics;
    views::MarkerInfo info{*settings, f.doc, fabrics};

    Info() {
        f.doc.m_name = "cotton";
        f.marker->m_name = "cotton";
        // The document's style, and the marker's copy of it in the piece box.
        auto doc_style = std::make_unique<CStyle>();
        for (CStyle* s : {doc_style.get(), f.style}) {
            s->m_strName = "shirt";
            s->m_strOrderNo = "A1";
            s->m_strCustomer = "Li";
            s->SetSizeCount(2);
            s->m_arSizeNames = {"S", "M"};
            s->m_arSets = {2, 3};
        }
        doc_style->m_listFabric.push_back({"cotton", {2, 3}, {0, 0}});
        f.style->m_pSourceStyle = doc_style.get();
        f.doc.m_styles.push_back(std::move(doc_style));
        info.m_date = std::array<int, 3>{2026, 12, 17};
    }

    std::string digits(const std::string& text) {
        settings->Preferences.ShowOnlyDigit = 1;
        return info.ComposeMarkerInfoFields(text);
    }
    std::string labelled(const std::string& text) {
        settings->Preferences.ShowOnlyDigit = 0;
        return info.ComposeMarkerInfoFields(text);
    }
    // A piece of size S (row 0 of its style piece), placed at x.
    CPttn& place_s(int32_t x, double shrink_x = 0) {
        CPttn& p = f.place(x, 0, 1000, 1000);
        p.m_dZoomX = shrink_x;
        p.m_pStylePttn->m_arPlacedCopies.push_back(&p);
        f.doc.m_pPttnBox->Rebuild();
        return p;
    }
};

TEST_F(Info, Codes) {
    f.doc.m_def.m_plies = 3;
    f.doc.m_def.m_description = "note";
    struct Row {
        const char* name;
        const char* text;
        const char* digits;
        const char* labelled;
    };
    for (const Row& r : {
             Row{"no codes", "plain text & more", "plain text & more", "plain text & more"},
             Row{"plies", "&P layers", "3 layers", "唛架层数:3; layers"},
             Row{"unknown code stays", "&q&P", "&q3", "&q唛架层数:3;"},
             Row{"description", "&C", "note", "唛架说明:note;"},
             Row{"fabric", "&M", "cotton", "布料名:cotton"},
             Row{"date", "&D", "2026.12.17", "日期:2026.12.17;"},
             Row{"orders", "&O", "A1", "定单号:A1;"},
             Row{"ordered sets", "&A", "S/2,M/3", "总套数:5,S/2,M/3;"},
             Row{"sizes", "&S", "S,M", "号型:S,M;"},
             Row{"no set placed", "&i", ":0,", "已排套数:0,"},
             Row{"sets per style", "&j", "shirt/0", "款式套数:shirt/0"},
             Row{"no piece shrinkage", "&h", "0%", "纸样水平缩水:0%;"},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(digits(r.text), r.digits);
        EXPECT_EQ(labelled(r.text), r.labelled);
    }
}

TEST_F(Info, WeightsAndAreasInDigitsKeepTheirUnit) {
    settings->m_strAreaUnit = "m2";
    settings->m_strWeightUnit = "kg";
    settings->Unit.Square = 2;
    settings->Unit.Weight = 1;
    f.doc.m_def.m_length = 100000;  // 1 m x 0.5 m x 2 plies
    f.doc.m_def.m_width = 50000;
    f.doc.m_def.m_plies = 2;
    EXPECT_EQ(digits("&Y"), "1m2");
    EXPECT_EQ(labelled("&Y"), "总面积:1m2;");
    // No ordered set for the selected fabric: the average weight is 0.
    fabrics.selected = "lining";
    f.doc.m_def.m_fabric_weight = 1.0;
    EXPECT_EQ(digits("&g"), "平均重量:0kg;");
}

TEST_F(Info, NamesAreListedOnceEachWhole) {
    auto other = std::make_unique<CStyle>();
    other->m_strName = "coat";
    other->m_strCustomer = "Lin";
    other->m_strOrderNo = "A1";
    other->SetSizeCount(1);
    other->m_arSizeNames = {"M"};
    other->m_listFabric.push_back({"cotton", {4}, {0}});
    f.doc.m_pPttnBox->m_pStyles.insert(f.doc.m_pPttnBox->m_pStyles.begin(), other.get());
    EXPECT_EQ(info.ListCustomers(), "Lin,Li");
    EXPECT_EQ(info.ListOrderNumbers(), "A1,A1");
    EXPECT_EQ(info.ListSizes(), "(coat)M,(shirt)S,M");
    f.doc.m_pPttnBox->m_pStyles.erase(f.doc.m_pPttnBox->m_pStyles.begin());
}

TEST_F(Info, PieceShrinkage) {
    place_s(0, 2.0);
    place_s(2000, 2.0);
    EXPECT_EQ(digits("&h"), "1.96%");
    EXPECT_EQ(labelled("&h"), "纸样水平缩水:1.96%;");
    place_s(4000, 3.0);
    EXPECT_EQ(digits("&h"), "");
    EXPECT_EQ(labelled("&h"), "纸样水平缩水:不规则;");
}

TEST_F(Info, MarkerScaling) {
    f.doc.m_def.m_shrink_x = 100;
    EXPECT_EQ(digits("&a"), "0%;");
    EXPECT_EQ(labelled("&a"), "唛架水平缩放:0%");
    f.doc.m_def.m_shrink_x = 20;
    EXPECT_EQ(digits("&a"), "25%;");
}

TEST_F(Info, ValuesAreNotExpandedAgain) {
    f.doc.m_name = "A&C";
    f.doc.m_def.m_description = "&P";
    EXPECT_EQ(digits("&M/&C"), "A&C/&P");
}

TEST_F(Info, PlacedSetsAndLengthPerSet) {
    settings->Unit.MarkerLengthUnit = 0;  // millimetres
    settings->Unit.MarkerLengthUnitType = 1;
    f.doc.m_def.m_length = 100000;
    f.doc.m_def.m_plies = 2;
    // Nothing placed: no complete set, so no length per set: 0.
    EXPECT_EQ(digits("&B"), views::FormatLength(*settings, 0.0));
    place_s(0);
    EXPECT_EQ(digits("&i"), ":1,S/1");
    EXPECT_EQ(digits("&j"), "shirt/1");
    int sets = 0;
    int surplus = 0;
    info.CountPlacedSets(sets, surplus);
    EXPECT_EQ(sets, 2);  // two plies; size M needs no piece and counts none
    EXPECT_EQ(surplus, 0);
    EXPECT_EQ(digits("&B"), views::FormatLength(*settings, 1000.0 * 2 / 2));
    // Without an order for the marker's fabric &B and &b stay.
    f.doc.m_styles[0]->m_listFabric.clear();
    EXPECT_EQ(digits("&B &b"), "&B &b");
}

TEST_F(Info, PiecesPerSetNameEachStyle) {
    EXPECT_EQ(digits("&s"), "每套纸样:shirt(cotton:0,lining:0)");
    auto coat = std::make_unique<CStyle>();
    coat->m_strName = "coat";
    auto piece = std::make_unique<CPttn>();
    piece->SetRowCount(1);
    piece->m_rows[0].per_set = 2;
    piece->m_strFabric = "lining";
    coat->AddPttn(std::move(piece));
    f.doc.m_styles.push_back(std::move(coat));
    EXPECT_EQ(digits("&s"), "每套纸样:shirt(cotton:0,lining:0),coat(cotton:0,lining:2)");
}

TEST_F(Info, LabelLines) {
    EXPECT_EQ(info.FormatMarkerLabel(nullptr, ""), 0);
    EXPECT_EQ(info.FormatMarkerLabel(nullptr, "one line"), 2);
    EXPECT_EQ(info.FormatMarkerLabel(nullptr, "one\r\ntwo"), 3);
    // 40 cells a line: a line of 100 characters breaks twice.
    settings->m_fontDescriptionPrint.lfHeight = -10;
    const views::PrintLineMetrics printer{200, 96, 96};
    EXPECT_EQ(info.FormatMarkerLabel(&printer, std::string(100, 'x')), 4);
}

TEST_F(Info, PrinterLinesNeverCutACharacter) {
    settings->m_fontDescriptionPrint.lfHeight = -10;
    const views::PrintLineMetrics printer{25, 96, 96};  // 5 cells
    std::string line = "唛架说明文字";  // six characters of two cells
    std::vector<std::string> heads;
    for (std::string head = info.WrapPrintLine(printer, line); !head.empty(); head = info.WrapPrintLine(printer, line))
        heads.push_back(head);
    EXPECT_EQ(heads, (std::vector<std::string>{"唛架", "说明"}));
    EXPECT_EQ(line, "文字");
    std::string narrow = "ab唛";  // 1 + 1 + 2 cells with a page of 3: the character waits
    const views::PrintLineMetrics three{15, 96, 96};
    EXPECT_EQ(info.WrapPrintLine(three, narrow), "ab");
    EXPECT_EQ(narrow, "唛");
    EXPECT_EQ(info.WrapPrintLine(three, narrow), "");
}

TEST(FormatString, NeverOverruns) {
    EXPECT_EQ(views::format_string("%s/%d", {"M", 3}), "M/3");
    EXPECT_EQ(views::format_string("利用率:%.2f%%;", {82.456}), "利用率:82.46%;");
    EXPECT_EQ(views::format_string("%s %s %d", {"only one"}), "only one  ");
    EXPECT_EQ(views::format_string("%d", {"text"}), "text");
}

struct Block : Info {
    view_test::FixedPitchMeasurer measurer;
    platform::LogFont font;
    Block() { font.lfHeight = 10; }
};

TEST_F(Block, DefaultInformationText) {
    const std::string text = info.ComposeMarkerInfoText("&O&U&L&W");
    EXPECT_EQ(text.rfind("定单号:A1;客户名:Li;幅长:", 0), 0u) << text;
    EXPECT_NE(text.find("幅宽:"), std::string::npos);
}

TEST_F(Block, SplitLines) {
    struct Row {
        const char* name;
        const char* text;
        std::vector<std::string> lines;
        int table_at;
    };
    for (const Row& r : {Row{"no table", "a\r\nb", {"a", "b"}, -1},
                         Row{"trailing break", "a\r\n", {"a"}, -1},
                         Row{"table twice", "a\r\n&#b\r\nc&#d", {"a", "b", "cd"}, 1},
                         Row{"table first", "&#a", {"a"}, 0}}) {
        SCOPED_TRACE(r.name);
        views::CSizeInfoColumnList table;
        std::vector<std::string> lines{"old"};
        int at = 99;
        info.SplitInfoText(measurer, font, r.text, table, lines, at);
        EXPECT_EQ(lines, r.lines);
        EXPECT_EQ(at, r.table_at);
    }
}

TEST_F(Block, SizeTable) {
    views::CSizeInfoColumnList table;
    info.ComposePieceInfoText("&S&A", table);
    ASSERT_EQ(table.columns.size(), 4u);
    EXPECT_TRUE(table.columns[0].separator);
    EXPECT_TRUE(table.columns[3].separator);
    EXPECT_EQ(table.rows, 2);
    EXPECT_EQ(table.columns[1].cells, (std::vector<std::string>{"码号名", "S", "M"}));
    EXPECT_EQ(table.columns[2].cells, (std::vector<std::string>{"总套数", "2", "3"}));

    // A size without sets is left out.
    f.doc.m_styles[0]->m_arSets = {0, 3};
    info.ComposePieceInfoText("&S&A", table);
    EXPECT_EQ(table.columns[1].cells, (std::vector<std::string>{"码号名", "M"}));

    // Widths: the widest cell, header or row.
    std::vector<std::string> lines;
    int at = 0;
    f.style->m_arSizeNames = {"S", "XXXXXXXXXXXXXXXXXXXX"};
    info.ComposePieceInfoText("&S&A", table);
    info.SplitInfoText(measurer, font, "", table, lines, at);
    EXPECT_EQ(table.columns[1].width, 20 * 5);
    EXPECT_EQ(table.columns[2].width, measurer.MeasureText(font, "总套数").cx);
}

TEST_F(Block, SeparatorsAndIndents) {
    struct Row {
        const char* name;
        const char* text;
        std::vector<bool> separators;
        std::vector<int> indents;
    };
    for (const Row& r : {Row{"two line feeds", "&S\n\n&A", {true, false, true, true, false, true}, {0, 0, 0, 0, 0, 0}},
                         Row{"indent", "&S  &A", {true, false, false, true}, {0, 0, 2, 0}},
                         Row{"a code resets", "&S  &Q&A", {true, false, false, true}, {0, 0, 0, 0}},
                         Row{"no codes", "plain", {}, {}}}) {
        SCOPED_TRACE(r.name);
        views::CSizeInfoColumnList table;
        info.ComposePieceInfoText(r.text, table);
        std::vector<bool> separators;
        std::vector<int> indents;
        for (const auto& c : table.columns) {
            separators.push_back(c.separator);
            indents.push_back(c.indent);
        }
        EXPECT_EQ(separators, r.separators);
        EXPECT_EQ(indents, r.indents);
    }
}

}  // namespace
