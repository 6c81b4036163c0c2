#include "appcore/marker_app_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/ini_file.h"
#include "temp_dir.h"

using appcore::SettingsFiles;
using appcore_test::TempDir;

namespace {

appcore::LogFont test_default_font() {
    appcore::LogFont f;
    f.lfFaceName = "Test Sans";
    f.lfHeight = -12;
    f.lfWeight = 400;
    f.lfCharSet = 1;
    f.lfQuality = 5;  // a field the profile never stores
    return f;
}

// Loads `profile` (none when null) the way start-up does.
CMarkerAppSettings loaded(const TempDir& dir, const char* profile) {
    if (profile)
        dir.write("VX-YQM.ini", profile);
    CMarkerAppSettings s(SettingsFiles::in_folder(dir.path));
    s.m_lfDefault = test_default_font();
    s.LoadSettings();
    return s;
}

platform::IniFile saved(CMarkerAppSettings& s) {
    EXPECT_TRUE(s.SaveSettings());
    return platform::IniFile(s.files().profile);
}

struct KeyText {
    const char* key;
    const char* text;
};

// Every key of the profile with the text a save writes for its default.
const std::map<std::string, std::vector<KeyText>> kDefaults = {
    {"Other", {
        {"ComboWidth", "100"},
        {"Version", "362"},  // a save always writes the format version
        {"MarkerViewHeight", "200"},
        {"InitSizeCount", "1"},
        {"ArrangePttnMode", "0"},
        {"CapSpaceMode", "0"},
        {"CapReverseSpaceMode", "0"},
        {"SizeGapUnit", "0"},
        {"CapNestWholeColOnly", "0"},
        {"CapNestRemainMode", "0"},
        {"StyleFileType", "0"},
        {"PLTUnitIndex", "0"},
        {"DXFUnitIndex", "0"},
        {"CapSingleConsume", "0"},
        {"TheFirstRun", "1"},
        {"ActivePttnInfoPageIndex", "0"},
        {"CapShowSpace", "0"},
        {"CapSpace", "0"},
        {"CapSetPerUnit", "1"},
        {"ArrangePttnReverse", "0"},
        {"AdjustTable", "1"},
        {"StripeAllSize", "1"},
        {"AllowSameSize", "1"},
        {"DxfOutlineFont", "0"},
        {"AssociateMode", "0"},
        {"ShrinkageMode", "0"},
        {"ShowMarkerList", "1"},
        {"AssociateRadialType", "1"},
        {"ThemeType", "1"},
        {"AllShrinkage", "1"},
        {"AutoSymmetry", "1"},
    }},
    {"Output", {
        {"OutputFileComment", "1"},
        {"OutputFileFabric", "1"},
        {"OutputFileSavePath", "1"},
    }},
    {"Cap", {
        {"CapFileSeparator", ""},
        {"CapFileTextMark", ""},
        {"CapFileDigitMark", ""},
        {"CapFileTitle", "1"},
        {"CapFileByColumn", "1"},
    }},
    {"PrintStandardLine", {
        {"PrintVertStandardLine", "1"},
        {"PrintHorzStandardLine", "1"},
        {"PrintStandardLineIndex", "1"},
        {"PrintStandardLineSpace", "1"},
    }},
    {"Unit", {
        {"MaterialLength", "0"},
        {"CapMaterialUnit", "0"},
        {"CapMaterialAreaUnit", "0"},
        {"CapConsumeUnit", "0"},
        {"CapConsumeAreaUnit", "0"},
        {"Length", "0"},
        {"MarkerWidthUnit", "0"},
        {"MarkerLengthUnit", "0"},
        {"MarkerWidthUnitType", "0"},
        {"MarkerLengthUnitType", "0"},
        {"Square", "0"},
        {"Weight", "0"},
        {"WpaWeight", "0"},
        {"WpaArea", "0"},
        {"DecimalOfLength", "2"},
        {"DecimalOfArea", "2"},
        {"DecimalOfWeight", "2"},
        {"DecimalOfWPA", "2"},
        {"SelectWeightUnit", "0"},
    }},
    {"Marker", {
        {"ShowBoxWidth", "75"},
        {"ShowBoxHeight", "65"},
        {"SizeBoxHeight", "60"},
        {"Height", "60"},
        {"Showsizebox", "1"},
        {"Maxmarkscreen", "1"},
        {"SupermentMarker", "0"},
        {"IdentifyDefects", "0"},
        {"ShowZeroPttn", "1"},
        {"ShowCurrentOverlap", "0"},
    }},
    {"BufferView", {
        {"ViewBufferWidth", "0"},
        {"ViewAllPttn", "0"},
        {"ViewAllBuffer", "1"},
        {"ViewSame", "0"},
    }},
    {"MarkerView", {
        {"ViewMarkerWidth", "1"},
        {"ViewMarkerAllPttn", "0"},
        {"ViewMarkerAll", "0"},
    }},
    {"AutoSave", {
        {"Save", "1"},
        {"SaveOther", "0"},
        {"Time", "30"},
        {"AutoSaveFile", ""},
    }},
    {"ShowItems", {
        {"BufferBorder", "1"},
        {"NetBorder", "1"},
        {"SeamLine", "1"},
        {"BrastingLine", "1"},
        {"PttnBitmap", "1"},
        {"FillColor", "1"},
        {"SetsColor", "1"},
        {"WoveLine", "1"},
        {"AidedLine", "1"},
        {"TempAidedLine", "1"},
        {"NestBorder", "1"},
        {"WoveTextNoBottomUp", "0"},
        {"FusibleBlock", "1"},
        {"Hole", "1"},
        {"ButtonEye", "1"},
        {"Button", "1"},
        {"CutLine", "1"},
        {"OutBorderNotch", "1"},
        {"NetBorderNotch", "1"},
        {"Text", "1"},
        {"Dart", "1"},
        {"Pleat", "1"},
        {"Draw", "1"},
        {"Cut", "1"},
        {"Drill", "1"},
    }},
    {"FilePath", {
        {"PLTFilePath", ""},
        {"StyleFilePath", ""},
        {"MarkerFilePath", ""},
        {"SelectFileIndex", "0"},
        {"EnterPrintFilePath", ""},
        {"EnterPrintFileName", ""},
        {"EnterPrint", "0"},
    }},
    {"Preferences", {
        {"PrintPaperMode", "1"},
        {"PrintAllItem", "0"},
        {"EnterPrint", "0"},
        {"PrintLeftMargin", "0"},
        {"PrintRightMargin", "0"},
        {"PrintTopMargin", "0"},
        {"PrintBottomMargin", "0"},
        {"PrintProportion", "1.000000"},
        {"PicturePrintLeftMargin", "0"},
        {"PicturePrintRightMargin", "0"},
        {"PicturePrintTopMargin", "0"},
        {"PicturePrintBottomMargin", "0"},
        {"TablePrintLeftMargin", "0"},
        {"TablePrintBottomMargin", "0"},
        {"TablePrintTopMargin", "0"},
        {"UpText", "&T"},
        {"DownText", "&P"},
        {"Status", "&P"},
        {"ReversePttnMark", ""},
        {"SetFileDirectory", "0"},
        {"FileDirectory", ""},
        {"bUseSysPwd", "0"},
        {"strUseSysPwd", ""},
        {"BackupFile", "0"},
        {"BackupFileDirectory", ""},
        {"AutoWriteDataBase", "0"},
        {"CheckCutPlan", "0"},
        {"UnitIndexHPGL", "0"},
        {"ReadBMPData", "0"},
        {"PreviewStyleFile", "1"},
        {"UnitIndex274D", "0"},
        {"UnitIndexSizeGap", "0"},
        {"SizeGap", "50.0"},
        {"MinGapBetweenSets", "1000.000000"},
        {"LoadFileType", "0"},
        {"MoveStep", "100.000000"},
        {"RotateAngle", "1.000000"},
        {"ButtonRadius", "400.000000"},
        {"NotchLength", "800.000000"},
        {"NotchWidth", "300.000000"},
        {"AidedPointRadius", "300.000000"},
        {"DrillIsZeroDefaultShowRadius", "150.000000"},
        {"SelfStripeErrorAngle", "1.000000"},
        {"DefaultFontName", "Test Sans"},
        {"ShowOverlapByNestBorder", "0"},
        {"RightLineAsStandardLine", "1"},
        {"NotDuplicate", "0"},
        {"KeepRotateLimit", "0"},
        {"MovePress", "1"},
        {"UnPlacePttn", "0"},
        {"PutOnStandardLine", "0"},
        {"QuickDrag", "1"},
        {"NestSetInSizeBoxRBTN", "0"},
        {"StripeOnlySet", "1"},
        {"RightKeyMirror", "0"},
        {"UseSystemMarkerBorder", "0"},
        {"CheckPttnShrink", "0"},
        {"SystemMarkerBorderLeft", "0.000000"},
        {"SystemMarkerBorderTop", "0.000000"},
        {"SystemMarkerBorderRight", "0.000000"},
        {"SystemMarkerBorderBottom", "0.000000"},
        {"SameBuffer", "0"},
        {"SameFusibleBlock", "0"},
        {"PrintColor", "0"},
        {"FixedLength", "2000"},
        {"DashLength", "300"},
        {"DotLength", "200"},
        {"DashDotLength", "300"},
        {"CutLength", "20000"},
        {"DrawMarkerFrame", "1"},
        {"PlotBackFlag", "1"},
        {"PlotWovelineDescription", "1"},
        {"SWDashPlotLength", "100"},
        {"SWDashNullLength", "400"},
        {"SQLServer", ""},
        {"SQLUserId", ""},
        {"SQLDatabase", ""},
        {"SmallPieceLength", "2147483647.000000"},
        {"SmallPieceWidth", "2147483647.000000"},
        {"SmallPieceArea", "2147483647.000000"},
        {"CutSmallPttnFirst", "0"},
        {"CutterWoveDescription", "0"},
        {"CutterHeadPos", "0"},
        {"DrillDIA", "0.000000"},
        {"DrillDiam", "0.000000"},
        {"NotchToDrill", "0"},
        {"OutputNotchCommand", "0"},
        {"MergeAllNotchsToOutBorder", "0"},
        {"CutAidedLineAtCutter", "0"},
        {"OptimizeCommonEdge", "0"},
        {"SymmetricCutting", "1"},
        {"UniformNotchLengthAndWidthInCutter", "0"},
        {"UniformNotchLengthInCutter", "1.000000"},
        {"UniformNotchWidthInCutter", "2.000000"},
        {"KnifeWidth", "8.000000"},
        {"DataBase", "0"},
        {"DescriptionAtHead", "0"},
        {"ShowOnlyDigit", "0"},
        {"CutPieceInPage", "0"},
        {"DrawBorderBeforeCut", "0"},
        {"PlotPttnBuffer", "1"},
        {"WarnUnNestedBeforePlot", "0"},
        {"WarnDifferentMaterialBeforePlot", "1"},
        {"WarnUnSymmetryBeforePlot", "1"},
        {"WarnBufferPttnBeforePlot", "1"},
        {"PlotStripeInBorder", "0"},
        {"DrawAllThenCut", "1"},
        {"DefineSets", "1"},
        {"AidedLinePlotType", "4"},
        {"NetBorderPlotType", "4"},
        {"SeamBorderPlotType", "0"},
        {"StripePlotType", "3"},
        {"StandardLinePlotType", "0"},
        {"PleatPlotType", "4"},
        {"AidedLineShowType", "4"},
        {"NetBorderShowType", "4"},
        {"ShowDartByLine", "1"},
        {"PlotLayBorderType", "4"},
        {"LineTypeCreateMode", "0"},
        {"WoveEnlarge", "0"},
        {"WoveShorten", "0"},
        {"AddPieceNumToComment", "0"},
        {"LoadBuffer", "0"},
        {"LoadPttnBuffer", "0.000000"},
        {"bSymmetricPttnToSymmetricCutterOnReading", "0"},
        {"RightAngleBuffer", "0"},
        {"SlipMouseMove", "1"},
        {"SlipMirror", "1"},
        {"SlipRotate", "0"},
        {"SlipRotateStep", "0"},
        {"SingleClickPttnList", "0"},
        {"SlipRotate90", "1"},
        {"CompactAfterNest", "0"},
        {"ShowStripe", "0"},
        {"ShowMarkText", "0"},
        {"MarkTextOnTop", "1"},
        {"ShowListBoxSizeNameAtHead", "0"},
        {"ShowPttnDescriptionInShowBox", "1"},
        {"ShowFoldBorder", "0"},
        {"ProportionText", "0"},
        {"ShowMaxY", "0"},
        {"LetterAsSetNumber", "0"},
        {"ShowLastMarkerLength", "0"},
        {"KeepSymmetry", "1"},
        {"ShowStandardLine", "1"},
        {"MarkerDescriptionIndex", "0"},
        {"CutPiece", "0"},
        {"CutFrame", "0"},
        {"ShowPatternAidedPoint", "1"},
        {"OutputFilePerPage", "0"},
        {"CutPaper", "0"},
        {"PlotPrintNum", "1"},
        {"NotShowOverlappedStatus", "0"},
        {"PrintInformation", "&O&U&L&W"},
        {"PrintSize", "&S&A"},
        {"OverlapDis", "0.000000"},
        {"SetPttnsOverlapValue", "0.000000"},
        {"SetPttnsBufferValue", "0.000000"},
        {"Overlap", "0"},
        {"OverlapValue", "0"},
        {"ShowOverlap", "0"},
        {"GroupNestLength", "100000"},
        {"GroupNestInterval", "2000"},
        {"GroupNestStandardline", "1"},
    }},
    {"AutoNestParameter", {
        {"Speed", "0"},
        {"NestTime", "5"},
        {"NestEfficency", "80.000000"},
        {"SetEfficiency", "1"},
        {"NestOperation", "0"},
        {"ColorDiffType", "0"},
        {"NestSectionH", "0"},
        {"NestSectionV", "0"},
        {"SetPttnsGapType", "0"},
        {"FillNestedPttn", "1"},
        {"ColorDiff", "1"},
        {"Gradient", "1"},
        {"AllowOverlap", "1"},
        {"SizeOrderByUpToDown", "0"},
        {"NestKeepLeft", "0"},
        {"NestSection", "0"},
        {"SetPttnsGap", "0"},
        {"SectionAberration", "0"},
        {"NestJustMarkerPieces", "0"},
        {"NestWithDeleteAllPiecesBufferMarker", "1"},
        {"NotLimitMarkerLength", "1"},
        {"VerticalSetsInMaxColor", "0"},
        {"TimesForHighLow", "1"},
        {"SectionDis", "0.000000"},
        {"VClorDiff", "0"},
        {"HorCover", "0"},
        {"SmallPieceInsertPre", "0"},
        {"ShowSeparator", "0"},
        {"ShowLayer", "0"},
    }},
    {"OutputBitmap", {
        {"Width", "300"},
        {"Height", "200"},
        {"CUTBORDER", "1"},
    }},
    {"Projector", {
        {"EnableProjector", "0"},
        {"ProjectorCount", "0"},
    }},
    {"Fonts", {
        {"MinTextSize", "0"},
        {"MaxTextSize", "0"},
        {"IgnoreSmallText", "0"},
        {"IgnoreSmallTextSize", "0"},
    }},
    {"Settings", {
        {"UseLastDlgPosition", "0"},
    }},
};

class SettingsDefaults : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SettingsDefaults, MissingProfileGivesEveryDefault) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, nullptr);
    const platform::IniFile ini = saved(s);
    for (const KeyText& row : kDefaults.at(GetParam())) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(ini.has_key(GetParam(), row.key));
        EXPECT_EQ(ini.get_string(GetParam(), row.key, "<missing>"), row.text);
    }
}

INSTANTIATE_TEST_SUITE_P(, SettingsDefaults,
                         testing::Values("Other", "Output", "Cap", "PrintStandardLine", "Unit", "Marker",
                                         "BufferView", "MarkerView", "AutoSave", "ShowItems", "FilePath",
                                         "Preferences", "AutoNestParameter", "OutputBitmap", "Projector",
                                         "Fonts", "Settings"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(SettingsStore, MissingProfileGivesListAndFontDefaults) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, nullptr);
    EXPECT_TRUE(s.m_listRecentFiles.empty());
    EXPECT_TRUE(s.m_listProjectors.empty());
    EXPECT_EQ(s.m_nSpeed, 0);
    EXPECT_EQ(s.m_nSpeedStored, 0);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.Preferences.MarkerDescription[static_cast<size_t>(k)], "&O&U&L&W");
        EXPECT_EQ(s.Preferences.MarkerDescriptionName[static_cast<size_t>(k)], "Name" + std::to_string(k + 1));
    }
    for (const size_t i : {0u, 4u, 14u})
        EXPECT_EQ(s.PrintPara.MarkerMakingDlgItem[i], 1);
    // Every slot has a non-zero default length and width, so all five count.
    EXPECT_EQ(s.m_nMarkerDataCount, 5);
    EXPECT_EQ(s.m_arMarkerData[4].Length, 200000);
    EXPECT_EQ(s.m_arMarkerData[4].WidthAssist, 100000);
    EXPECT_EQ(s.m_arMarkerData[4].Layers, 1);
    for (const appcore::LogFont* f : {&s.m_fontMark, &s.m_fontShow, &s.m_fontSize, &s.m_fontStatus, &s.m_fontPrint,
                                      &s.m_fontPlot, &s.m_fontBitmap, &s.m_fontDescriptionPlot,
                                      &s.m_fontDescriptionPrint})
        EXPECT_EQ(*f, test_default_font());
}

TEST(SettingsStore, LoadCorrectsOutOfRangeValues) {
    struct IntRow { const char* name; const char* profile; int32_t (*get)(const CMarkerAppSettings&); int32_t want; };
    const auto combo = [](const CMarkerAppSettings& s) { return s.Other.ComboWidth; };
    const auto hole = [](const CMarkerAppSettings& s) { return s.ShowItems.Hole; };
    const auto nest_border = [](const CMarkerAppSettings& s) { return s.ShowItems.NestBorder; };
    const auto save_other = [](const CMarkerAppSettings& s) { return s.AutoSave.SaveOther; };
    const auto system_border = [](const CMarkerAppSettings& s) { return s.Preferences.UseSystemMarkerBorder; };
    const auto enter_print = [](const CMarkerAppSettings& s) { return s.FilePath.EnterPrint; };
    const auto index = [](const CMarkerAppSettings& s) { return s.Preferences.MarkerDescriptionIndex; };
    for (const IntRow& r : {
             IntRow{"ComboWidth 5", "[Other]\nComboWidth=5\n", combo, 20},
             IntRow{"ComboWidth 19", "[Other]\nComboWidth=19\n", combo, 20},
             IntRow{"ComboWidth 20", "[Other]\nComboWidth=20\n", combo, 20},
             IntRow{"ComboWidth 1000", "[Other]\nComboWidth=1000\n", combo, 1000},
             IntRow{"ComboWidth 1001", "[Other]\nComboWidth=1001\n", combo, 1000},
             IntRow{"ComboWidth 5000", "[Other]\nComboWidth=5000\n", combo, 1000},
             IntRow{"ComboWidth negative", "[Other]\nComboWidth=-7\n", combo, 20},
             IntRow{"flag 7", "[ShowItems]\nHole=7\n", hole, 1},
             IntRow{"flag -1", "[ShowItems]\nHole=-1\n", hole, 1},
             IntRow{"flag 0", "[ShowItems]\nHole=0\n", hole, 0},
             IntRow{"flag as text", "[FilePath]\nEnterPrint=5abc\n", enter_print, 1},
             IntRow{"plain int kept", "[ShowItems]\nNestBorder=5\n", nest_border, 5},
             IntRow{"SaveOther forced off", "[AutoSave]\nSaveOther=1\n", save_other, 0},
             IntRow{"system border forced off", "[Preferences]\nUseSystemMarkerBorder=1\n", system_border, 0},
             IntRow{"description index kept on load", "[Preferences]\nMarkerDescriptionIndex=9\n", index, 9},
         }) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        EXPECT_EQ(r.get(loaded(dir, r.profile)), r.want);
    }
}

TEST(SettingsStore, NestEfficiencyOutsideOneToNinetyNineBecomesNinetyNine) {
    struct Row { const char* stored; double want; };
    for (const Row& r : {Row{"0.5", 99.0}, Row{"150", 99.0}, Row{"0", 99.0}, Row{"100", 99.0}, Row{"nan", 99.0},
                         Row{"1", 1.0}, Row{"99", 99.0}, Row{"80", 80.0}, Row{"42.5", 42.5}}) {
        SCOPED_TRACE(r.stored);
        TempDir dir;
        const std::string profile = std::string("[AutoNestParameter]\nNestEfficency=") + r.stored + "\n";
        EXPECT_EQ(loaded(dir, profile.c_str()).AutoNestParameter.NestEfficency, r.want);
    }
}

TEST(SettingsStore, BufferViewWithNothingChosenFitsTheWidth) {
    struct Row { const char* values; std::array<int32_t, 4> want; };
    for (const Row& r : {Row{"0,0,0,0", {1, 0, 0, 0}}, Row{"0,1,1,0", {0, 1, 1, 0}}, Row{"0,0,0,1", {0, 0, 0, 1}}}) {
        SCOPED_TRACE(r.values);
        std::string profile = "[BufferView]\n";
        const char* keys[] = {"ViewBufferWidth", "ViewAllPttn", "ViewAllBuffer", "ViewSame"};
        for (int i = 0; i < 4; ++i)
            profile += std::string(keys[i]) + "=" + r.values[2 * i] + "\n";
        TempDir dir;
        const CMarkerAppSettings s = loaded(dir, profile.c_str());
        EXPECT_EQ((std::array<int32_t, 4>{s.BufferView.ViewBufferWidth, s.BufferView.ViewAllPttn,
                                          s.BufferView.ViewAllBuffer, s.BufferView.ViewSame}),
                  r.want);
    }
}

TEST(SettingsStore, SaveWritesTheLoadsCorrectionsAndStoredSpeed) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir,
                                  "[AutoNestParameter]\nSpeed=2\n"
                                  "[ShowItems]\nHole=7\n"
                                  "[Preferences]\nMarkerDescriptionIndex=7\nMoveStep=100\n");
    EXPECT_EQ(s.m_nSpeed, 1);
    EXPECT_EQ(s.m_nSpeedStored, 2);
    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("AutoNestParameter", "Speed"), "2");
    EXPECT_EQ(ini.get_string("ShowItems", "Hole"), "1");
    EXPECT_EQ(ini.get_string("Preferences", "MarkerDescriptionIndex"), "0");
    EXPECT_EQ(s.Preferences.MarkerDescriptionIndex, 0);
    EXPECT_EQ(ini.get_string("Preferences", "MoveStep"), "100.000000");
    EXPECT_EQ(ini.get_string("Preferences", "SystemMarkerBorderTop"), "0.000000");
}

TEST(SettingsStore, LabelLineBreaksFollowTheProfileVersion) {
    struct Row { const char* name; const char* version; const char* stored; const char* want; };
    for (const Row& r : {
             Row{"no version reads &R", "", "A&RB", "A\r\nB"},
             Row{"version 210 reads &R", "Version=210\n", "A&RB&~C", "A\r\nB&~C"},
             Row{"version 362 keeps &R", "Version=362\n", "A&RB", "A&RB"},
             Row{"version 362 reads &~", "Version=362\n", "A&~B&~", "A\r\nB\r\n"},
         }) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        const std::string profile =
            std::string("[Other]\n") + r.version + "[Preferences]\nUpText=" + r.stored + "\n";
        CMarkerAppSettings s = loaded(dir, profile.c_str());
        EXPECT_EQ(s.Preferences.UpText, r.want);
        EXPECT_EQ(s.DecodeLineBreaks(r.stored), r.want);
    }

    TempDir dir;
    CMarkerAppSettings s = loaded(dir,
                                  "[Preferences]\nUpText=A&RB\nDownText=x&Ry\nStatus=s&Rt\n"
                                  "MarkerDescription3=1&R2\nPrintInformation=p&Rq\n");
    EXPECT_EQ(s.Preferences.DownText, "x\r\ny");
    EXPECT_EQ(s.Preferences.Status, "s&Rt");  // not a label template
    EXPECT_EQ(s.Preferences.MarkerDescription[3], "1\r\n2");
    EXPECT_EQ(s.Preferences.PrintInformation, "p\r\nq");
    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("Preferences", "UpText"), "A&~B");
    EXPECT_EQ(ini.get_string("Preferences", "MarkerDescription3"), "1&~2");
    EXPECT_EQ(ini.get_string("Other", "Version"), "362");
    EXPECT_EQ(s.Preferences.UpText, "A\r\nB");  // memory keeps CR LF
    EXPECT_EQ(CMarkerAppSettings::EncodeLineBreaks("a\r\nb\nc\r\n"), "a&~b\nc&~");
}

TEST(SettingsStore, RecentFilesStopAtTheFirstEmptyEntry) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, "[Recent File List]\nFile1=/a.mkr\nFile2=/b.mkr\nFile3=\nFile4=/d.mkr\n");
    EXPECT_EQ(s.m_listRecentFiles, (std::vector<std::string>{"/a.mkr", "/b.mkr"}));
    s.m_listRecentFiles = {"/z.mkr"};
    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("Recent File List", "File1"), "/z.mkr");
    EXPECT_EQ(ini.get_string("Recent File List", "File2"), "/b.mkr");  // beyond the list: left as it was
}

TEST(SettingsStore, MarkerPresetsArePackedOnLoadAndSave) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir,
                                  "[MarkerData]\n"
                                  "Length0=0\nWidth0=150000\n"
                                  "Length1=300000\nWidth1=160000\nComment1=first\nLayers1=4\n"
                                  "Length2=310000\nWidth2=170000\nComment2=second\n"
                                  "Length3=320000\nWidth3=0\n"
                                  "Length4=0\nWidth4=0\n");
    ASSERT_EQ(s.m_nMarkerDataCount, 2);
    EXPECT_EQ(s.m_arMarkerData[0].Length, 300000);
    EXPECT_EQ(s.m_arMarkerData[0].Comment, "first");
    EXPECT_EQ(s.m_arMarkerData[0].Layers, 4);
    EXPECT_EQ(s.m_arMarkerData[1].Width, 170000);
    EXPECT_EQ(s.m_arMarkerData[1].Comment, "second");

    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("MarkerData", "Length0"), "300000");
    EXPECT_EQ(ini.get_string("MarkerData", "Comment1"), "second");
    for (const char* key : {"Length2", "Width2", "WidthAssist2", "Length4", "Width4", "WidthAssist4"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ini.get_string("MarkerData", key), "0");
    }
    TempDir again;
    again.write("VX-YQM.ini", ini.to_text());
    EXPECT_EQ(loaded(again, nullptr).m_nMarkerDataCount, 2);
}

TEST(SettingsStore, ProjectorsFollowTheStoredCount) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir,
                                  "[Projector]\nEnableProjector=3\nProjectorCount=2\n"
                                  "ScreenNum0=7\nScrButtom0=480\nButtom0=12.5\nLeft0=junk\n");
    EXPECT_EQ(s.Projector.EnableProjector, 1);
    ASSERT_EQ(s.m_listProjectors.size(), 2u);
    EXPECT_EQ(s.m_listProjectors[0].ScreenNum, 7);
    EXPECT_EQ(s.m_listProjectors[0].ScrButtom, 480);
    EXPECT_EQ(s.m_listProjectors[0].Buttom, 12.5);
    EXPECT_EQ(s.m_listProjectors[0].Left, 0.0);
    EXPECT_EQ(s.m_listProjectors[1], CProjectorItem{});

    s.m_listProjectors.pop_back();
    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("Projector", "ProjectorCount"), "1");
    EXPECT_EQ(ini.get_string("Projector", "Buttom0"), "12.500000");

    struct Row { const char* count; size_t want; };
    for (const Row& r : {Row{"-3", 0}, Row{"0", 0}, Row{"2000000000", size_t(appcore::kMaxProjectors)}}) {
        SCOPED_TRACE(r.count);
        TempDir d;
        const std::string profile = std::string("[Projector]\nProjectorCount=") + r.count + "\n";
        EXPECT_EQ(loaded(d, profile.c_str()).m_listProjectors.size(), r.want);
    }
}

TEST(SettingsStore, FontsFallBackToTheDefaultFontFieldByField) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir,
                                  "[Fonts]\nPlotFontSize=-40\n"
                                  "DescriptionPlotWeight=700\nDescriptionPlotCharSet=134\n"
                                  "MarkFontName=A face name far longer than thirty-one bytes\n"
                                  "TextFontName=Text Face\nTextFontItalic=1\n");
    appcore::LogFont plot = test_default_font();
    plot.lfHeight = -40;
    EXPECT_EQ(s.m_fontPlot, plot);
    EXPECT_EQ(s.m_fontDescriptionPlot.lfWeight, 700);
    EXPECT_EQ(s.m_fontDescriptionPlot.lfCharSet, 134);
    EXPECT_EQ(s.m_fontMark.lfFaceName, "A face name far longer than thi");
    EXPECT_EQ(s.m_lfText.lfFaceName, "Text Face");
    EXPECT_EQ(s.m_lfText.lfItalic, 1);
    EXPECT_EQ(s.m_lfText.lfHeight, -12);
    EXPECT_EQ(s.m_lfText.lfQuality, 0);  // the text font's unstored fields are its own

    const platform::IniFile ini = saved(s);
    EXPECT_EQ(ini.get_string("Fonts", "DescriptionPlotWeight"), "700");
    EXPECT_EQ(ini.get_string("Fonts", "PlotFontSize"), "-40");
    EXPECT_EQ(ini.get_string("Fonts", "StatusFontName"), "Test Sans");
}

TEST(SettingsStore, DefaultFontNameRenamesTheDefaultFont) {
    TempDir dir;
    const CMarkerAppSettings s = loaded(dir, "[Preferences]\nDefaultFontName=宋体\n[Fonts]\nShowFontName=Other\n");
    EXPECT_EQ(s.m_lfDefault.lfFaceName, "宋体");
    EXPECT_EQ(s.m_fontMark.lfFaceName, "宋体");
    EXPECT_EQ(s.m_fontShow.lfFaceName, "Other");
}

TEST(SettingsStore, UnitNamesFollowTheUnitCodes) {
    struct Row { const char* profile; const char* length; const char* area; const char* weight; const char* wpa; };
    for (const Row& r : {
             Row{"", "毫米", "平方毫米", "克", "克/平方毫米"},
             Row{"Length=3\nSquare=2\nWeight=5\nWpaWeight=0\nWpaArea=2\n", "英寸", "平方米", "盎司", "克/平方米"},
             Row{"Length=9\nSquare=-1\nWeight=6\nWpaWeight=4\nWpaArea=5\n", "毫米", "平方毫米", "克", "磅/平方码"},
         }) {
        SCOPED_TRACE(r.profile);
        TempDir dir;
        const std::string profile = std::string("[Unit]\n") + r.profile;
        const CMarkerAppSettings s = loaded(dir, profile.c_str());
        EXPECT_EQ(s.m_strLengthUnit, r.length);
        EXPECT_EQ(s.m_strAreaUnit, r.area);
        EXPECT_EQ(s.m_strWeightUnit, r.weight);
        EXPECT_EQ(s.m_strWeightPerAreaUnit, r.wpa);
    }
}

TEST(SettingsStore, LoadSaveLoadIsStable) {
    TempDir dir;
    CMarkerAppSettings first = loaded(dir,
                                      "; kept\n[Settings]\nWindowPos=2,1,-1,-1,-8,-8,10,10,900,700\n"
                                      "[Other]\nComboWidth=5000\nVersion=100\n"
                                      "[Preferences]\nUpText=&T&R&P\nMoveStep=12.345\nSizeGap=7.5\n"
                                      "[AutoNestParameter]\nSpeed=2\nNestEfficency=150\n"
                                      "[ShowItems]\nCut=9\n[Projector]\nProjectorCount=1\nLeft0=1.25\n"
                                      "[MarkerData]\nLength0=0\nLength1=5\nWidth1=6\n"
                                      "[Fonts]\nSizeFontName=Mono\nSizeFontSize=-20\n");
    const std::string once = saved(first).to_text();
    EXPECT_NE(once.find("WindowPos=2,1,-1,-1,-8,-8,10,10,900,700"), std::string::npos);
    EXPECT_NE(once.find("; kept"), std::string::npos);

    TempDir second_dir;
    second_dir.write("VX-YQM.ini", once);
    CMarkerAppSettings second = loaded(second_dir, nullptr);
    EXPECT_EQ(second.Preferences.UpText, "&T\r\n&P");
    EXPECT_EQ(second.Other.ComboWidth, 1000);
    EXPECT_EQ(second.m_nSpeedStored, 2);
    EXPECT_EQ(saved(second).to_text(), once);
}

TEST(SettingsStore, SaveIntoAMissingFolderReportsFailure) {
    TempDir dir;
    CMarkerAppSettings s(SettingsFiles::in_folder(dir.path / "missing"));
    EXPECT_FALSE(s.SaveSettings());  // the folder does not exist: reported, not thrown
}

TEST(SettingsStore, DatabasePasswordLeavesTheProfileForAPrivateFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, "[Preferences]\nSQLServer=db\nSQLPassword=old pw\n");
    EXPECT_EQ(s.Preferences.SQLPassword, "old pw");  // an older profile's value still counts once

    const platform::IniFile ini = saved(s);
    EXPECT_FALSE(ini.has_key("Preferences", "SQLPassword"));
    EXPECT_EQ(ini.get_string("Preferences", "SQLServer"), "db");
    const fs::path file = s.files().credentials;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(loaded(dir, nullptr).Preferences.SQLPassword, "old pw");

    s.Preferences.SQLPassword.clear();
    saved(s);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(loaded(dir, nullptr).Preferences.SQLPassword, "");
}
