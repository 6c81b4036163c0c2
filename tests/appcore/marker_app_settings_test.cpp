#include "appcore/marker_app_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "temp_dir.h"

using appcore::SettingsFiles;
using appcore_test::TempDir;

namespace {

platform::LogFont test_default_font() {
    platform::LogFont f;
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
    const char* text;   // written for the default
    const char* seven;  // written after loading "7": flags become 1, corrections apply
};

// Every key of the profile with its saved default, and what a stored 7 turns into.
const std::map<std::string, std::vector<KeyText>> kKeys = {
    {"Other", {
        {"ComboWidth", "100", "20"},
        {"Version", "362", "362"},
        {"MarkerViewHeight", "200", "7"},
        {"InitSizeCount", "1", "7"},
        {"ArrangePttnMode", "0", "7"},
        {"CapSpaceMode", "0", "7"},
        {"CapReverseSpaceMode", "0", "7"},
        {"SizeGapUnit", "0", "7"},
        {"CapNestWholeColOnly", "0", "7"},
        {"CapNestRemainMode", "0", "7"},
        {"StyleFileType", "0", "7"},
        {"PLTUnitIndex", "0", "7"},
        {"DXFUnitIndex", "0", "7"},
        {"CapSingleConsume", "0", "7"},
        {"TheFirstRun", "1", "7"},
        {"ActivePttnInfoPageIndex", "0", "7"},
        {"CapShowSpace", "0", "7"},
        {"CapSpace", "0", "7"},
        {"CapSetPerUnit", "1", "7"},
        {"ArrangePttnReverse", "0", "7"},
        {"AdjustTable", "1", "7"},
        {"StripeAllSize", "1", "7"},
        {"AllowSameSize", "1", "7"},
        {"DxfOutlineFont", "0", "7"},
        {"AssociateMode", "0", "7"},
        {"ShrinkageMode", "0", "7"},
        {"ShowMarkerList", "1", "7"},
        {"AssociateRadialType", "1", "7"},
        {"ThemeType", "1", "7"},
        {"AllShrinkage", "1", "1"},
        {"AutoSymmetry", "1", "1"},
    }},
    {"Output", {
        {"OutputFileComment", "1", "7"},
        {"OutputFileFabric", "1", "7"},
        {"OutputFileSavePath", "1", "7"},
    }},
    {"Cap", {
        {"CapFileSeparator", "", "7"},
        {"CapFileTextMark", "", "7"},
        {"CapFileDigitMark", "", "7"},
        {"CapFileTitle", "1", "7"},
        {"CapFileByColumn", "1", "7"},
    }},
    {"PrintStandardLine", {
        {"PrintVertStandardLine", "1", "7"},
        {"PrintHorzStandardLine", "1", "7"},
        {"PrintStandardLineIndex", "1", "7"},
        {"PrintStandardLineSpace", "1", "7"},
    }},
    {"Unit", {
        {"MaterialLength", "0", "7"},
        {"CapMaterialUnit", "0", "7"},
        {"CapMaterialAreaUnit", "0", "7"},
        {"CapConsumeUnit", "0", "7"},
        {"CapConsumeAreaUnit", "0", "7"},
        {"Length", "0", "7"},
        {"MarkerWidthUnit", "0", "7"},
        {"MarkerLengthUnit", "0", "7"},
        {"MarkerWidthUnitType", "0", "7"},
        {"MarkerLengthUnitType", "0", "7"},
        {"Square", "0", "7"},
        {"Weight", "0", "7"},
        {"WpaWeight", "0", "7"},
        {"WpaArea", "0", "7"},
        {"DecimalOfLength", "2", "7"},
        {"DecimalOfArea", "2", "7"},
        {"DecimalOfWeight", "2", "7"},
        {"DecimalOfWPA", "2", "7"},
        {"SelectWeightUnit", "0", "7"},
    }},
    {"Marker", {
        {"ShowBoxWidth", "75", "7"},
        {"ShowBoxHeight", "65", "7"},
        {"SizeBoxHeight", "60", "7"},
        {"Height", "60", "7"},
        {"Showsizebox", "1", "7"},
        {"Maxmarkscreen", "1", "7"},
        {"SupermentMarker", "0", "0"},
        {"IdentifyDefects", "0", "0"},
        {"ShowZeroPttn", "1", "7"},
        {"ShowCurrentOverlap", "0", "7"},
    }},
    {"BufferView", {
        {"ViewBufferWidth", "0", "7"},
        {"ViewAllPttn", "0", "7"},
        {"ViewAllBuffer", "1", "7"},
        {"ViewSame", "0", "7"},
    }},
    {"MarkerView", {
        {"ViewMarkerWidth", "1", "7"},
        {"ViewMarkerAllPttn", "0", "7"},
        {"ViewMarkerAll", "0", "7"},
    }},
    {"AutoSave", {
        {"Save", "1", "7"},
        {"SaveOther", "0", "0"},
        {"Time", "30", "7"},
        {"AutoSaveFile", "", "7"},
    }},
    {"ShowItems", {
        {"BufferBorder", "1", "1"},
        {"NetBorder", "1", "1"},
        {"SeamLine", "1", "1"},
        {"BrastingLine", "1", "1"},
        {"PttnBitmap", "1", "1"},
        {"FillColor", "1", "1"},
        {"SetsColor", "1", "1"},
        {"WoveLine", "1", "1"},
        {"AidedLine", "1", "1"},
        {"TempAidedLine", "1", "1"},
        {"NestBorder", "1", "7"},
        {"WoveTextNoBottomUp", "0", "7"},
        {"FusibleBlock", "1", "1"},
        {"Hole", "1", "1"},
        {"ButtonEye", "1", "1"},
        {"Button", "1", "1"},
        {"CutLine", "1", "1"},
        {"OutBorderNotch", "1", "1"},
        {"NetBorderNotch", "1", "1"},
        {"Text", "1", "1"},
        {"Dart", "1", "1"},
        {"Pleat", "1", "1"},
        {"Draw", "1", "1"},
        {"Cut", "1", "1"},
        {"Drill", "1", "1"},
    }},
    {"FilePath", {
        {"PLTFilePath", "", "7"},
        {"StyleFilePath", "", "7"},
        {"MarkerFilePath", "", "7"},
        {"SelectFileIndex", "0", "7"},
        {"EnterPrintFilePath", "", "7"},
        {"EnterPrintFileName", "", "7"},
        {"EnterPrint", "0", "1"},
    }},
    {"Preferences", {
        {"PrintPaperMode", "1", "7"},
        {"PrintAllItem", "0", "7"},
        {"EnterPrint", "0", "7"},
        {"PrintLeftMargin", "0", "7"},
        {"PrintRightMargin", "0", "7"},
        {"PrintTopMargin", "0", "7"},
        {"PrintBottomMargin", "0", "7"},
        {"PrintProportion", "1.000000", "7.000000"},
        {"PicturePrintLeftMargin", "0", "7"},
        {"PicturePrintRightMargin", "0", "7"},
        {"PicturePrintTopMargin", "0", "7"},
        {"PicturePrintBottomMargin", "0", "7"},
        {"TablePrintLeftMargin", "0", "7"},
        {"TablePrintBottomMargin", "0", "7"},
        {"TablePrintTopMargin", "0", "7"},
        {"UpText", "&T", "7"},
        {"DownText", "&P", "7"},
        {"Status", "&P", "7"},
        {"ReversePttnMark", "", "7"},
        {"SetFileDirectory", "0", "1"},
        {"FileDirectory", "", "7"},
        {"bUseSysPwd", "0", "1"},
        {"strUseSysPwd", "", "7"},
        {"BackupFile", "0", "1"},
        {"BackupFileDirectory", "", "7"},
        {"AutoWriteDataBase", "0", "1"},
        {"CheckCutPlan", "0", "1"},
        {"UnitIndexHPGL", "0", "7"},
        {"ReadBMPData", "0", "7"},
        {"PreviewStyleFile", "1", "7"},
        {"UnitIndex274D", "0", "7"},
        {"UnitIndexSizeGap", "0", "7"},
        {"SizeGap", "50.0", "7"},
        {"MinGapBetweenSets", "1000.000000", "7.000000"},
        {"LoadFileType", "0", "7"},
        {"MoveStep", "100.000000", "7.000000"},
        {"RotateAngle", "1.000000", "7.000000"},
        {"ButtonRadius", "400.000000", "7.000000"},
        {"NotchLength", "800.000000", "7.000000"},
        {"NotchWidth", "300.000000", "7.000000"},
        {"AidedPointRadius", "300.000000", "7.000000"},
        {"DrillIsZeroDefaultShowRadius", "150.000000", "7.000000"},
        {"SelfStripeErrorAngle", "1.000000", "7.000000"},
        {"DefaultFontName", "Test Sans", "7"},
        {"ShowOverlapByNestBorder", "0", "1"},
        {"RightLineAsStandardLine", "1", "1"},
        {"NotDuplicate", "0", "1"},
        {"KeepRotateLimit", "0", "1"},
        {"MovePress", "1", "1"},
        {"UnPlacePttn", "0", "1"},
        {"PutOnStandardLine", "0", "1"},
        {"QuickDrag", "1", "1"},
        {"NestSetInSizeBoxRBTN", "0", "1"},
        {"StripeOnlySet", "1", "1"},
        {"RightKeyMirror", "0", "1"},
        {"UseSystemMarkerBorder", "0", "0"},
        {"CheckPttnShrink", "0", "1"},
        {"SystemMarkerBorderLeft", "0.000000", "7.000000"},
        {"SystemMarkerBorderTop", "0.000000", "7.000000"},
        {"SystemMarkerBorderRight", "0.000000", "7.000000"},
        {"SystemMarkerBorderBottom", "0.000000", "7.000000"},
        {"SameBuffer", "0", "1"},
        {"SameFusibleBlock", "0", "1"},
        {"PrintColor", "0", "1"},
        {"FixedLength", "2000", "7"},
        {"DashLength", "300", "7"},
        {"DotLength", "200", "7"},
        {"DashDotLength", "300", "7"},
        {"CutLength", "20000", "7"},
        {"DrawMarkerFrame", "1", "1"},
        {"PlotBackFlag", "1", "1"},
        {"PlotWovelineDescription", "1", "1"},
        {"SWDashPlotLength", "100", "7"},
        {"SWDashNullLength", "400", "7"},
        {"SQLServer", "", "7"},
        {"SQLUserId", "", "7"},
        {"SQLDatabase", "", "7"},
        {"SQLDriver", "SQLite3", "7"},
        {"SmallPieceLength", "2147483647.000000", "7.000000"},
        {"SmallPieceWidth", "2147483647.000000", "7.000000"},
        {"SmallPieceArea", "2147483647.000000", "7.000000"},
        {"CutSmallPttnFirst", "0", "7"},
        {"CutterWoveDescription", "0", "7"},
        {"CutterHeadPos", "0", "7"},
        {"DrillDIA", "0.000000", "7.000000"},
        {"DrillDiam", "0.000000", "7.000000"},
        {"NotchToDrill", "0", "7"},
        {"OutputNotchCommand", "0", "7"},
        {"MergeAllNotchsToOutBorder", "0", "1"},
        {"CutAidedLineAtCutter", "0", "1"},
        {"OptimizeCommonEdge", "0", "1"},
        {"SymmetricCutting", "1", "1"},
        {"UniformNotchLengthAndWidthInCutter", "0", "1"},
        {"UniformNotchLengthInCutter", "1.000000", "7.000000"},
        {"UniformNotchWidthInCutter", "2.000000", "7.000000"},
        {"KnifeWidth", "8.000000", "7.000000"},
        {"DataBase", "0", "1"},
        {"DescriptionAtHead", "0", "1"},
        {"ShowOnlyDigit", "0", "1"},
        {"CutPieceInPage", "0", "1"},
        {"DrawBorderBeforeCut", "0", "7"},
        {"PlotPttnBuffer", "1", "7"},
        {"WarnUnNestedBeforePlot", "0", "7"},
        {"WarnDifferentMaterialBeforePlot", "1", "7"},
        {"WarnUnSymmetryBeforePlot", "1", "7"},
        {"WarnBufferPttnBeforePlot", "1", "7"},
        {"PlotStripeInBorder", "0", "7"},
        {"DrawAllThenCut", "1", "7"},
        {"DefineSets", "1", "7"},
        {"AidedLinePlotType", "4", "7"},
        {"NetBorderPlotType", "4", "7"},
        {"SeamBorderPlotType", "0", "7"},
        {"StripePlotType", "3", "7"},
        {"StandardLinePlotType", "0", "7"},
        {"PleatPlotType", "4", "7"},
        {"AidedLineShowType", "4", "7"},
        {"NetBorderShowType", "4", "7"},
        {"ShowDartByLine", "1", "7"},
        {"PlotLayBorderType", "4", "7"},
        {"LineTypeCreateMode", "0", "7"},
        {"WoveEnlarge", "0", "7"},
        {"WoveShorten", "0", "7"},
        {"AddPieceNumToComment", "0", "7"},
        {"LoadBuffer", "0", "7"},
        {"LoadPttnBuffer", "0.000000", "7.000000"},
        {"bSymmetricPttnToSymmetricCutterOnReading", "0", "7"},
        {"RightAngleBuffer", "0", "7"},
        {"SlipMouseMove", "1", "1"},
        {"SlipMirror", "1", "1"},
        {"SlipRotate", "0", "1"},
        {"SlipRotateStep", "0", "1"},
        {"SingleClickPttnList", "0", "1"},
        {"SlipRotate90", "1", "1"},
        {"CompactAfterNest", "0", "1"},
        {"ShowStripe", "0", "1"},
        {"ShowMarkText", "0", "1"},
        {"MarkTextOnTop", "1", "7"},
        {"ShowListBoxSizeNameAtHead", "0", "7"},
        {"ShowPttnDescriptionInShowBox", "1", "7"},
        {"ShowFoldBorder", "0", "1"},
        {"ProportionText", "0", "1"},
        {"ShowMaxY", "0", "1"},
        {"LetterAsSetNumber", "0", "1"},
        {"ShowLastMarkerLength", "0", "1"},
        {"KeepSymmetry", "1", "1"},
        {"ShowStandardLine", "1", "1"},
        {"MarkerDescriptionIndex", "0", "0"},
        {"CutPiece", "0", "7"},
        {"CutFrame", "0", "7"},
        {"ShowPatternAidedPoint", "1", "7"},
        {"OutputFilePerPage", "0", "7"},
        {"CutPaper", "0", "7"},
        {"PlotPrintNum", "1", "7"},
        {"NotShowOverlappedStatus", "0", "7"},
        {"PrintInformation", "&O&U&L&W", "7"},
        {"PrintSize", "&S&A", "7"},
        {"OverlapDis", "0.000000", "7.000000"},
        {"SetPttnsOverlapValue", "0.000000", "7.000000"},
        {"SetPttnsBufferValue", "0.000000", "7.000000"},
        {"Overlap", "0", "7"},
        {"OverlapValue", "0", "7"},
        {"ShowOverlap", "0", "7"},
        {"GroupNestLength", "100000", "7"},
        {"GroupNestInterval", "2000", "7"},
        {"GroupNestStandardline", "1", "7"},
    }},
    {"AutoNestParameter", {
        {"Speed", "0", "7"},
        {"NestTime", "5", "7"},
        {"NestEfficency", "80.000000", "7.000000"},
        {"SetEfficiency", "1", "1"},
        {"NestOperation", "0", "7"},
        {"ColorDiffType", "0", "7"},
        {"NestSectionH", "0", "7"},
        {"NestSectionV", "0", "7"},
        {"SetPttnsGapType", "0", "7"},
        {"FillNestedPttn", "1", "1"},
        {"ColorDiff", "1", "1"},
        {"Gradient", "1", "1"},
        {"AllowOverlap", "1", "1"},
        {"SizeOrderByUpToDown", "0", "1"},
        {"NestKeepLeft", "0", "1"},
        {"NestSection", "0", "1"},
        {"SetPttnsGap", "0", "1"},
        {"SectionAberration", "0", "7"},
        {"NestJustMarkerPieces", "0", "7"},
        {"NestWithDeleteAllPiecesBufferMarker", "1", "7"},
        {"NotLimitMarkerLength", "1", "7"},
        {"VerticalSetsInMaxColor", "0", "7"},
        {"TimesForHighLow", "1", "7"},
        {"SectionDis", "0.000000", "7.000000"},
        {"VClorDiff", "0", "7"},
        {"HorCover", "0", "7"},
        {"SmallPieceInsertPre", "0", "7"},
        {"ShowSeparator", "0", "7"},
        {"ShowLayer", "0", "7"},
    }},
    {"OutputBitmap", {
        {"Width", "300", "7"},
        {"Height", "200", "7"},
        {"CUTBORDER", "1", "1"},
    }},
    {"Projector", {
        {"EnableProjector", "0", "1"},
        {"ProjectorCount", "0", "7"},
    }},
    {"Fonts", {
        {"MinTextSize", "0", "7"},
        {"MaxTextSize", "0", "7"},
        {"IgnoreSmallText", "0", "7"},
        {"IgnoreSmallTextSize", "0", "7"},
    }},
    {"Settings", {
        {"UseLastDlgPosition", "0", "7"},
    }},
};

class SettingsDefaults : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SettingsDefaults, MissingProfileGivesEveryDefault) {
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, nullptr);
    const platform::IniFile ini = saved(s);
    for (const KeyText& row : kKeys.at(GetParam())) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.get_string(GetParam(), row.key, "<missing>"), row.text);
    }
}

TEST_P(SettingsDefaults, EveryKeyReadsAndWritesAsItsKind) {
    std::string profile = "[" + GetParam() + "]\n";
    for (const KeyText& row : kKeys.at(GetParam()))
        profile += std::string(row.key) + "=7\n";
    TempDir dir;
    CMarkerAppSettings s = loaded(dir, profile.c_str());
    const platform::IniFile ini = saved(s);
    for (const KeyText& row : kKeys.at(GetParam())) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.get_string(GetParam(), row.key, "<missing>"), row.seven);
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
    for (const platform::LogFont* f : {&s.m_fontMark, &s.m_fontShow, &s.m_fontSize, &s.m_fontStatus, &s.m_fontPrint,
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
    platform::LogFont plot = test_default_font();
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

TEST(SettingsStore, DatabasePasswordMovesIntoTheSecretStoreAndNoFileKeepsIt) {
    namespace fs = std::filesystem;
    struct Case {
        const char* profile;
        const char* legacy_file;  // the older owner-only credentials file
    };
    for (const Case& c : {Case{"[Preferences]\nSQLServer=db\nSQLPassword=old pw\n", nullptr},
                          Case{"[Preferences]\nSQLServer=db\n", "[Preferences]\nSQLPassword=old pw\n"},
                          Case{"[Preferences]\nSQLServer=db\nSQLPassword=stale\n",
                               "[Preferences]\nSQLPassword=old pw\n"}}) {
        TempDir dir;
        dir.write("VX-YQM.ini", c.profile);
        CMarkerAppSettings s(SettingsFiles::in_folder(dir.path));
        if (c.legacy_file) {
            fs::create_directories(s.files().credentials.parent_path());
            dir.write("private/VX-YQM.credentials", c.legacy_file);
        }
        auto store = std::make_shared<platform::MemorySecretStore>();
        platform::MemorySecretStore& keyring = *store;
        s.set_secret_store(store);
        s.m_lfDefault = test_default_font();
        s.LoadSettings();
        EXPECT_EQ(s.Preferences.SQLPassword, "old pw");
        EXPECT_EQ(*keyring.read("SQLPassword").value(), "old pw");
        // Moved at once: neither the profile nor the old file holds it any more.
        EXPECT_FALSE(fs::exists(s.files().credentials));
        EXPECT_EQ(platform::read_file(s.files().profile).value().find("pw"), std::string::npos);

        const platform::IniFile ini = saved(s);
        EXPECT_FALSE(ini.has_key("Preferences", "SQLPassword"));
        EXPECT_EQ(ini.get_string("Preferences", "SQLServer"), "db");
        for (const auto& entry : fs::recursive_directory_iterator(dir.path)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(platform::read_file(entry.path()).value().find("old pw"), std::string::npos)
                    << entry.path();
            }
        }

        CMarkerAppSettings again(SettingsFiles::in_folder(dir.path));
        again.set_secret_store(store);
        again.m_lfDefault = test_default_font();
        again.LoadSettings();
        EXPECT_EQ(again.Preferences.SQLPassword, "old pw");
        again.Preferences.SQLPassword.clear();
        saved(again);
        EXPECT_FALSE(keyring.read("SQLPassword").value());
    }
}
