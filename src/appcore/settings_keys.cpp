// The key list of the profile: one visit over every setting, shared by the
// load and the save so that a key cannot be read under one name and written
// under another. Sections and keys are in the order the load reads them.
#include <algorithm>
#include <string>

#include "appcore/marker_app_settings.h"
#include "appcore/text_util.h"
#include "platform/ini_file.h"

namespace appcore {
using platform::LogFont;
using platform::kFaceNameBytes;
namespace {

// The class library reads profile strings into a 4096-byte buffer.
constexpr size_t kMaxProfileText = 4095;

std::string numbered(std::string_view stem, int n) { return std::string(stem) + std::to_string(n); }

class ProfileReader {
public:
    explicit ProfileReader(const platform::IniFile& ini)
        : m_ini(ini), m_break_code(ini.get_int("Other", "Version", 0) >= 211 ? "&~" : "&R") {}

    void section(const char* name) { m_section = name; }
    void integer(std::string_view key, int32_t& value, int32_t def) {
        value = m_ini.get_int(m_section, key, def);
    }
    void flag(std::string_view key, int32_t& value, int32_t def) {
        value = m_ini.get_int(m_section, key, def) != 0 ? 1 : 0;
    }
    void real(std::string_view key, double& value, double def) {
        value = m_ini.get_double(m_section, key, def);
    }
    void text(std::string_view key, std::string& value, std::string_view def) {
        value = truncate_utf8(m_ini.get_string(m_section, key, def), kMaxProfileText);
    }
    // A label template: CR LF in memory, a two-character code in the file.
    void label(std::string_view key, std::string& value, std::string_view def) {
        text(key, value, def);
        value = replace_all(value, m_break_code, "\r\n");
    }
    // The five stored fields over `base`; the other fields come from `base`.
    void font(std::string_view stem, LogFont& value, const LogFont& base, const LogFont& def) {
        value = base;
        const std::string s(stem);
        value.lfFaceName = truncate_utf8(m_ini.get_string(m_section, s + "Name", def.lfFaceName), kFaceNameBytes);
        value.lfHeight = m_ini.get_int(m_section, s + "Size", def.lfHeight);
        value.lfItalic = static_cast<uint8_t>(m_ini.get_int(m_section, s + "Italic", def.lfItalic));
        value.lfWeight = m_ini.get_int(m_section, s + "Weight", def.lfWeight);
        value.lfCharSet = static_cast<uint8_t>(m_ini.get_int(m_section, s + "CharSet", def.lfCharSet));
    }
    // Modes that start off at every start.
    void written_only(std::string_view, int32_t& value) { value = 0; }
    void secret(std::string_view key, std::string& value) { text(key, value, ""); }

private:
    const platform::IniFile& m_ini;
    const char* m_section = "";
    std::string_view m_break_code;
};

class ProfileWriter {
public:
    explicit ProfileWriter(platform::IniFile& ini) : m_ini(ini) {}

    void section(const char* name) { m_section = name; }
    void integer(std::string_view key, int32_t& value, int32_t) { m_ini.write_int(m_section, key, value); }
    void flag(std::string_view key, int32_t& value, int32_t) { m_ini.write_int(m_section, key, value); }
    void real(std::string_view key, double& value, double) { m_ini.write_double(m_section, key, value); }
    void text(std::string_view key, std::string& value, std::string_view) {
        m_ini.write_string(m_section, key, value);
    }
    void label(std::string_view key, std::string& value, std::string_view) {
        m_ini.write_string(m_section, key, CMarkerAppSettings::EncodeLineBreaks(value));
    }
    void font(std::string_view stem, LogFont& value, const LogFont&, const LogFont&) {
        const std::string s(stem);
        m_ini.write_string(m_section, s + "Name", value.lfFaceName);
        m_ini.write_int(m_section, s + "Size", value.lfHeight);
        m_ini.write_int(m_section, s + "Italic", value.lfItalic);
        m_ini.write_int(m_section, s + "Weight", value.lfWeight);
        m_ini.write_int(m_section, s + "CharSet", value.lfCharSet);
    }
    void written_only(std::string_view key, int32_t& value) { m_ini.write_int(m_section, key, value); }
    // Kept in the secret store instead (CMarkerAppSettings::SaveSettings).
    void secret(std::string_view key, std::string&) { m_ini.delete_key(m_section, key); }

private:
    platform::IniFile& m_ini;
    const char* m_section = "";
};

// The key text is the field's own name, so the two cannot drift apart.
#define VX_INT(sec, key, def) v.integer(#key, sec.key, def)
#define VX_FLAG(sec, key, def) v.flag(#key, sec.key, def)
#define VX_REAL(sec, key, def) v.real(#key, sec.key, def)
#define VX_TEXT(sec, key, def) v.text(#key, sec.key, def)
#define VX_LABEL(sec, key, def) v.label(#key, sec.key, def)

template <class V>
void visit_general(V& v, CMarkerAppSettings& s) {
    auto& o = s.Other;
    v.section("Other");
    VX_INT(o, ComboWidth, 100);
    VX_INT(o, Version, 0);
    VX_INT(o, MarkerViewHeight, 200);
    VX_INT(o, InitSizeCount, 1);
    VX_INT(o, ArrangePttnMode, 0);
    VX_INT(o, CapSpaceMode, 0);
    VX_INT(o, CapReverseSpaceMode, 0);
    VX_INT(o, SizeGapUnit, 0);
    VX_INT(o, CapNestWholeColOnly, 0);
    VX_INT(o, CapNestRemainMode, 0);
    VX_INT(o, StyleFileType, 0);
    VX_INT(o, PLTUnitIndex, 0);
    VX_INT(o, DXFUnitIndex, 0);
    VX_INT(o, CapSingleConsume, 0);
    VX_INT(o, TheFirstRun, 1);
    VX_INT(o, ActivePttnInfoPageIndex, 0);
    VX_INT(o, CapShowSpace, 0);
    VX_INT(o, CapSpace, 0);
    VX_INT(o, CapSetPerUnit, 1);
    VX_INT(o, ArrangePttnReverse, 0);
    VX_INT(o, AdjustTable, 1);
    VX_INT(o, StripeAllSize, 1);
    VX_INT(o, AllowSameSize, 1);
    VX_INT(o, DxfOutlineFont, 0);
    VX_INT(o, AssociateMode, 0);
    VX_INT(o, ShrinkageMode, 0);
    VX_INT(o, ShowMarkerList, 1);
    VX_INT(o, AssociateRadialType, 1);
    VX_INT(o, ThemeType, 1);

    v.section("Output");
    VX_INT(s.Output, OutputFileComment, 1);
    VX_INT(s.Output, OutputFileFabric, 1);
    VX_INT(s.Output, OutputFileSavePath, 1);

    v.section("Cap");
    VX_TEXT(s.Cap, CapFileSeparator, "");
    VX_TEXT(s.Cap, CapFileTextMark, "");
    VX_TEXT(s.Cap, CapFileDigitMark, "");
    VX_INT(s.Cap, CapFileTitle, 1);
    VX_INT(s.Cap, CapFileByColumn, 1);

    auto& l = s.PrintStandardLine;
    v.section("PrintStandardLine");
    VX_INT(l, PrintVertStandardLine, 1);
    VX_INT(l, PrintHorzStandardLine, 1);
    VX_INT(l, PrintStandardLineIndex, 1);
    VX_INT(l, PrintStandardLineSpace, 1);

    auto& p = s.Preferences;
    v.section("Preferences");
    VX_INT(p, PrintPaperMode, 1);
    VX_INT(p, PrintAllItem, 0);
    VX_INT(p, EnterPrint, 0);
    VX_INT(p, PrintLeftMargin, 0);
    VX_INT(p, PrintRightMargin, 0);
    VX_INT(p, PrintTopMargin, 0);
    VX_INT(p, PrintBottomMargin, 0);
    VX_REAL(p, PrintProportion, 1.0);
    VX_INT(p, PicturePrintLeftMargin, 0);
    VX_INT(p, PicturePrintRightMargin, 0);
    VX_INT(p, PicturePrintTopMargin, 0);
    VX_INT(p, PicturePrintBottomMargin, 0);
    VX_INT(p, TablePrintLeftMargin, 0);
    VX_INT(p, TablePrintBottomMargin, 0);
    VX_INT(p, TablePrintTopMargin, 0);

    auto& u = s.Unit;
    v.section("Unit");
    VX_INT(u, MaterialLength, 0);
    VX_INT(u, CapMaterialUnit, 0);
    VX_INT(u, CapMaterialAreaUnit, 0);
    VX_INT(u, CapConsumeUnit, 0);
    VX_INT(u, CapConsumeAreaUnit, 0);
    VX_INT(u, Length, 0);
    VX_INT(u, MarkerWidthUnit, 0);
    VX_INT(u, MarkerLengthUnit, 0);
    VX_INT(u, MarkerWidthUnitType, 0);
    VX_INT(u, MarkerLengthUnitType, 0);
    VX_INT(u, Square, 0);
    VX_INT(u, Weight, 0);
    VX_INT(u, WpaWeight, 0);
    VX_INT(u, WpaArea, 0);
    VX_INT(u, DecimalOfLength, 2);
    VX_INT(u, DecimalOfArea, 2);
    VX_INT(u, DecimalOfWeight, 2);
    VX_INT(u, DecimalOfWPA, 2);
    VX_INT(u, SelectWeightUnit, 0);

    auto& m = s.Marker;
    v.section("Marker");
    VX_INT(m, ShowBoxWidth, 75);
    VX_INT(m, ShowBoxHeight, 65);
    VX_INT(m, SizeBoxHeight, 60);
    VX_INT(m, Height, 60);
    VX_INT(m, Showsizebox, 1);
    VX_INT(m, Maxmarkscreen, 1);
    v.written_only("SupermentMarker", m.SupermentMarker);
    v.written_only("IdentifyDefects", m.IdentifyDefects);

    v.section("BufferView");
    VX_INT(s.BufferView, ViewBufferWidth, 0);
    VX_INT(s.BufferView, ViewAllPttn, 0);
    VX_INT(s.BufferView, ViewAllBuffer, 1);
    VX_INT(s.BufferView, ViewSame, 0);

    v.section("MarkerView");
    VX_INT(s.MarkerView, ViewMarkerWidth, 1);
    VX_INT(s.MarkerView, ViewMarkerAllPttn, 0);
    VX_INT(s.MarkerView, ViewMarkerAll, 0);

    v.section("AutoSave");
    VX_INT(s.AutoSave, Save, 1);
    VX_INT(s.AutoSave, SaveOther, 0);
    VX_INT(s.AutoSave, Time, 30);
    VX_TEXT(s.AutoSave, AutoSaveFile, "");

    v.section("Marker");
    VX_INT(m, ShowZeroPttn, 1);
    VX_INT(m, ShowCurrentOverlap, 0);

    auto& i = s.ShowItems;
    v.section("ShowItems");
    VX_FLAG(i, BufferBorder, 1);
    VX_FLAG(i, NetBorder, 1);
    VX_FLAG(i, SeamLine, 1);
    VX_FLAG(i, BrastingLine, 1);
    VX_FLAG(i, PttnBitmap, 1);
    VX_FLAG(i, FillColor, 1);
    VX_FLAG(i, SetsColor, 1);
    VX_FLAG(i, WoveLine, 1);
    VX_FLAG(i, AidedLine, 1);
    VX_FLAG(i, TempAidedLine, 1);
    VX_INT(i, NestBorder, 1);
    VX_INT(i, WoveTextNoBottomUp, 0);
    VX_FLAG(i, FusibleBlock, 1);

    v.section("Preferences");
    VX_LABEL(p, UpText, "&T");
    VX_LABEL(p, DownText, "&P");
    VX_TEXT(p, Status, "&P");
    VX_TEXT(p, ReversePttnMark, "");

    auto& f = s.FilePath;
    v.section("FilePath");
    VX_TEXT(f, PLTFilePath, "");
    VX_TEXT(f, StyleFilePath, "");
    VX_TEXT(f, MarkerFilePath, "");
    VX_INT(f, SelectFileIndex, 0);
    VX_TEXT(f, EnterPrintFilePath, "");
    VX_TEXT(f, EnterPrintFileName, "");
    VX_FLAG(f, EnterPrint, 0);

    v.section("ShowItems");
    VX_FLAG(i, Hole, 1);
    VX_FLAG(i, ButtonEye, 1);
    VX_FLAG(i, Button, 1);
    VX_FLAG(i, CutLine, 1);
    VX_FLAG(i, OutBorderNotch, 1);
    VX_FLAG(i, NetBorderNotch, 1);
    VX_FLAG(i, Text, 1);
    VX_FLAG(i, Dart, 1);
    VX_FLAG(i, Pleat, 1);
    VX_FLAG(i, Draw, 1);
    VX_FLAG(i, Cut, 1);
    VX_FLAG(i, Drill, 1);

    v.section("Other");
    VX_FLAG(o, AllShrinkage, 1);
    VX_FLAG(o, AutoSymmetry, 1);

    v.section("Preferences");
    VX_FLAG(p, SetFileDirectory, 0);
    VX_TEXT(p, FileDirectory, "");
    VX_FLAG(p, bUseSysPwd, 0);
    VX_TEXT(p, strUseSysPwd, "");
    VX_FLAG(p, BackupFile, 0);
    VX_TEXT(p, BackupFileDirectory, "");
    VX_FLAG(p, AutoWriteDataBase, 0);
    VX_FLAG(p, CheckCutPlan, 0);

    v.section("Projector");
    VX_FLAG(s.Projector, EnableProjector, 0);
}

template <class V>
void visit_preferences(V& v, CMarkerAppSettings& s) {
    auto& p = s.Preferences;
    v.section("Preferences");
    VX_INT(p, UnitIndexHPGL, 0);
    VX_INT(p, ReadBMPData, 0);
    VX_INT(p, PreviewStyleFile, 1);
    VX_INT(p, UnitIndex274D, 0);
    VX_INT(p, UnitIndexSizeGap, 0);
    VX_TEXT(p, SizeGap, "50.0");
    VX_REAL(p, MinGapBetweenSets, 1000);
    VX_INT(p, LoadFileType, 0);

    VX_REAL(p, MoveStep, 100);
    VX_REAL(p, RotateAngle, 1);
    VX_REAL(p, ButtonRadius, 400);
    VX_REAL(p, NotchLength, 800);
    VX_REAL(p, NotchWidth, 300);
    VX_REAL(p, AidedPointRadius, 300);
    VX_REAL(p, DrillIsZeroDefaultShowRadius, 150);
    VX_REAL(p, SelfStripeErrorAngle, 1);
    v.text("DefaultFontName", p.DefaultFontName, s.m_lfDefault.lfFaceName);
    VX_FLAG(p, ShowOverlapByNestBorder, 0);
    VX_FLAG(p, RightLineAsStandardLine, 1);
    VX_FLAG(p, NotDuplicate, 0);
    VX_FLAG(p, KeepRotateLimit, 0);
    VX_FLAG(p, MovePress, 1);
    VX_FLAG(p, UnPlacePttn, 0);
    VX_FLAG(p, PutOnStandardLine, 0);
    VX_FLAG(p, QuickDrag, 1);
    VX_FLAG(p, NestSetInSizeBoxRBTN, 0);
    VX_FLAG(p, StripeOnlySet, 1);
    VX_FLAG(p, RightKeyMirror, 0);
    VX_FLAG(p, UseSystemMarkerBorder, 0);
    VX_FLAG(p, CheckPttnShrink, 0);
    VX_REAL(p, SystemMarkerBorderLeft, 0);
    VX_REAL(p, SystemMarkerBorderTop, 0);
    VX_REAL(p, SystemMarkerBorderRight, 0);
    VX_REAL(p, SystemMarkerBorderBottom, 0);
    VX_FLAG(p, SameBuffer, 0);
    VX_FLAG(p, SameFusibleBlock, 0);

    VX_FLAG(p, PrintColor, 0);
    VX_INT(p, FixedLength, 2000);
    VX_INT(p, DashLength, 300);
    VX_INT(p, DotLength, 200);
    VX_INT(p, DashDotLength, 300);
    VX_INT(p, CutLength, 20000);
    VX_FLAG(p, DrawMarkerFrame, 1);
    VX_FLAG(p, PlotBackFlag, 1);
    VX_FLAG(p, PlotWovelineDescription, 1);
    VX_INT(p, SWDashPlotLength, 100);
    VX_INT(p, SWDashNullLength, 400);

    VX_TEXT(p, SQLServer, "");
    v.secret("SQLPassword", p.SQLPassword);
    VX_TEXT(p, SQLUserId, "");
    VX_TEXT(p, SQLDatabase, "");
    VX_TEXT(p, SQLDriver, "SQLite3");

    VX_REAL(p, SmallPieceLength, 2147483647.0);
    VX_REAL(p, SmallPieceWidth, 2147483647.0);
    VX_REAL(p, SmallPieceArea, 2147483647.0);
    VX_INT(p, CutSmallPttnFirst, 0);
    VX_INT(p, CutterWoveDescription, 0);
    VX_INT(p, CutterHeadPos, 0);
    VX_REAL(p, DrillDIA, 0.0);
    VX_REAL(p, DrillDiam, 0.0);
    VX_INT(p, NotchToDrill, 0);
    VX_INT(p, OutputNotchCommand, 0);
    VX_FLAG(p, MergeAllNotchsToOutBorder, 0);
    VX_FLAG(p, CutAidedLineAtCutter, 0);
    VX_FLAG(p, OptimizeCommonEdge, 0);
    VX_FLAG(p, SymmetricCutting, 1);
    VX_FLAG(p, UniformNotchLengthAndWidthInCutter, 0);
    VX_REAL(p, UniformNotchLengthInCutter, 1.0);
    VX_REAL(p, UniformNotchWidthInCutter, 2.0);
    VX_REAL(p, KnifeWidth, 8.0);
    VX_FLAG(p, DataBase, 0);

    VX_FLAG(p, DescriptionAtHead, 0);
    VX_FLAG(p, ShowOnlyDigit, 0);
    VX_FLAG(p, CutPieceInPage, 0);
    VX_INT(p, DrawBorderBeforeCut, 0);
    VX_INT(p, PlotPttnBuffer, 1);
    VX_INT(p, WarnUnNestedBeforePlot, 0);
    VX_INT(p, WarnDifferentMaterialBeforePlot, 1);
    VX_INT(p, WarnUnSymmetryBeforePlot, 1);
    VX_INT(p, WarnBufferPttnBeforePlot, 1);
    VX_INT(p, PlotStripeInBorder, 0);
    VX_INT(p, DrawAllThenCut, 1);
    VX_INT(p, DefineSets, 1);

    VX_INT(p, AidedLinePlotType, 4);
    VX_INT(p, NetBorderPlotType, 4);
    VX_INT(p, SeamBorderPlotType, 0);
    VX_INT(p, StripePlotType, 3);
    VX_INT(p, StandardLinePlotType, 0);
    VX_INT(p, PleatPlotType, 4);
    VX_INT(p, AidedLineShowType, 4);
    VX_INT(p, NetBorderShowType, 4);
    VX_INT(p, ShowDartByLine, 1);
    VX_INT(p, PlotLayBorderType, 4);
    VX_INT(p, LineTypeCreateMode, 0);

    VX_INT(p, WoveEnlarge, 0);
    VX_INT(p, WoveShorten, 0);
    VX_INT(p, AddPieceNumToComment, 0);
    VX_INT(p, LoadBuffer, 0);
    VX_REAL(p, LoadPttnBuffer, 0);
    VX_INT(p, bSymmetricPttnToSymmetricCutterOnReading, 0);
    VX_INT(p, RightAngleBuffer, 0);

    VX_FLAG(p, SlipMouseMove, 1);
    VX_FLAG(p, SlipMirror, 1);
    VX_FLAG(p, SlipRotate, 0);
    VX_FLAG(p, SlipRotateStep, 0);
    VX_FLAG(p, SingleClickPttnList, 0);
    VX_FLAG(p, SlipRotate90, 1);
    VX_FLAG(p, CompactAfterNest, 0);

    VX_FLAG(p, ShowStripe, 0);
    VX_FLAG(p, ShowMarkText, 0);
    VX_INT(p, MarkTextOnTop, 1);
    VX_INT(p, ShowListBoxSizeNameAtHead, 0);
    VX_INT(p, ShowPttnDescriptionInShowBox, 1);
    VX_FLAG(p, ShowFoldBorder, 0);
    VX_FLAG(p, ProportionText, 0);
    VX_FLAG(p, ShowMaxY, 0);
    VX_FLAG(p, LetterAsSetNumber, 0);
    VX_FLAG(p, ShowLastMarkerLength, 0);
    VX_FLAG(p, KeepSymmetry, 1);
    VX_FLAG(p, ShowStandardLine, 1);
    VX_INT(p, MarkerDescriptionIndex, 0);

    VX_INT(p, CutPiece, 0);
    VX_INT(p, CutFrame, 0);
    VX_INT(p, ShowPatternAidedPoint, 1);
    VX_INT(p, OutputFilePerPage, 0);
    VX_INT(p, CutPaper, 0);
    VX_INT(p, PlotPrintNum, 1);
    VX_INT(p, NotShowOverlappedStatus, 0);

    for (int k = 0; k < 5; ++k) {
        const size_t at = static_cast<size_t>(k);
        v.label(numbered("MarkerDescription", k), p.MarkerDescription[at], "&O&U&L&W");
        v.text(numbered("MarkerDescriptionName", k), p.MarkerDescriptionName[at], numbered("Name", k + 1));
    }
    VX_LABEL(p, PrintInformation, "&O&U&L&W");
    VX_TEXT(p, PrintSize, "&S&A");
}

// "Speed" is handled by the caller: its stored and working values differ.
template <class V>
void visit_nesting(V& v, CMarkerAppSettings& s) {
    auto& a = s.AutoNestParameter;
    auto& p = s.Preferences;
    v.section("AutoNestParameter");
    VX_INT(a, NestTime, 5);
    VX_REAL(a, NestEfficency, 80);
    VX_FLAG(a, SetEfficiency, 1);
    VX_INT(a, NestOperation, 0);
    VX_INT(a, ColorDiffType, 0);
    VX_INT(a, NestSectionH, 0);
    VX_INT(a, NestSectionV, 0);
    VX_INT(a, SetPttnsGapType, 0);
    VX_FLAG(a, FillNestedPttn, 1);
    VX_FLAG(a, ColorDiff, 1);
    VX_FLAG(a, Gradient, 1);
    VX_FLAG(a, AllowOverlap, 1);
    VX_FLAG(a, SizeOrderByUpToDown, 0);
    VX_FLAG(a, NestKeepLeft, 0);
    VX_FLAG(a, NestSection, 0);
    VX_FLAG(a, SetPttnsGap, 0);
    VX_INT(a, SectionAberration, 0);
    VX_INT(a, NestJustMarkerPieces, 0);
    VX_INT(a, NestWithDeleteAllPiecesBufferMarker, 1);
    VX_INT(a, NotLimitMarkerLength, 1);

    v.section("Preferences");
    VX_REAL(p, OverlapDis, 0.0);

    v.section("AutoNestParameter");
    VX_INT(a, VerticalSetsInMaxColor, 0);
    VX_INT(a, TimesForHighLow, 1);
    VX_REAL(a, SectionDis, 0);
    VX_INT(a, VClorDiff, 0);
    VX_INT(a, HorCover, 0);
    VX_INT(a, SmallPieceInsertPre, 0);
    VX_INT(a, ShowSeparator, 0);
    VX_INT(a, ShowLayer, 0);

    v.section("Preferences");
    VX_REAL(p, SetPttnsOverlapValue, 0.0);
    VX_REAL(p, SetPttnsBufferValue, 0.0);
    VX_INT(p, Overlap, 0);
    VX_INT(p, OverlapValue, 0);
    VX_INT(p, ShowOverlap, 0);
    VX_INT(p, GroupNestLength, 100000);
    VX_INT(p, GroupNestInterval, 2000);
    VX_INT(p, GroupNestStandardline, 1);

    v.section("OutputBitmap");
    VX_INT(s.OutputBitmap, Width, 300);
    VX_INT(s.OutputBitmap, Height, 200);
    VX_FLAG(s.OutputBitmap, CUTBORDER, 1);
}

// The keys of preset slot `n` after "Length" and "Width", in read order.
template <class V>
void visit_preset_rest(V& v, CMarkerDataItem& d, int n) {
    v.integer(numbered("WidthAssist", n), d.WidthAssist, 100000);
    v.integer(numbered("OriginX", n), d.OriginX, 0);
    v.integer(numbered("EndX", n), d.EndX, 0);
    v.integer(numbered("OriginY", n), d.OriginY, 0);
    v.integer(numbered("EndY", n), d.EndY, 0);
    v.integer(numbered("Layers", n), d.Layers, 1);
    v.text(numbered("Comment", n), d.Comment, "");
    v.integer(numbered("LayoutMode", n), d.LayoutMode, 0);
    v.integer(numbered("FoldTop", n), d.FoldTop, 0);
    v.integer(numbered("FoldBottom", n), d.FoldBottom, 0);
    v.integer(numbered("FoldLeft", n), d.FoldLeft, 0);
}

template <class V>
void visit_projector(V& v, CProjectorItem& item, int n) {
    v.integer(numbered("ScreenNum", n), item.ScreenNum, 0);
    v.integer(numbered("OriginalScreenNum", n), item.OriginalScreenNum, 0);
    v.integer(numbered("ScrLeft", n), item.ScrLeft, 0);
    v.integer(numbered("ScrRight", n), item.ScrRight, 0);
    v.integer(numbered("ScrTop", n), item.ScrTop, 0);
    v.integer(numbered("ScrButtom", n), item.ScrButtom, 0);
    v.real(numbered("Left", n), item.Left, 0.0);
    v.real(numbered("Right", n), item.Right, 0.0);
    v.real(numbered("Top", n), item.Top, 0.0);
    v.real(numbered("Buttom", n), item.Buttom, 0.0);
}

// The nine font objects take their unstored fields from m_lfDefault; the
// text font keeps its own.
template <class V>
void visit_fonts(V& v, CMarkerAppSettings& s) {
    const LogFont& def = s.m_lfDefault;
    v.section("Fonts");
    v.font("MarkFont", s.m_fontMark, def, def);
    v.font("ShowFont", s.m_fontShow, def, def);
    v.font("SizeFont", s.m_fontSize, def, def);
    v.font("StatusFont", s.m_fontStatus, def, def);
    v.font("PrintFont", s.m_fontPrint, def, def);
    v.font("PlotFont", s.m_fontPlot, def, def);
    v.font("BitmapFont", s.m_fontBitmap, def, def);
    v.font("DescriptionPlot", s.m_fontDescriptionPlot, def, def);
    v.font("DescriptionPrint", s.m_fontDescriptionPrint, def, def);
    v.font("TextFont", s.m_lfText, s.m_lfText, def);
    VX_INT(s.Fonts, MinTextSize, 0);
    VX_INT(s.Fonts, MaxTextSize, 0);
    VX_INT(s.Fonts, IgnoreSmallText, 0);
    VX_INT(s.Fonts, IgnoreSmallTextSize, 0);
}

#undef VX_INT
#undef VX_FLAG
#undef VX_REAL
#undef VX_TEXT
#undef VX_LABEL

}  // namespace
}  // namespace appcore

void CMarkerAppSettings::read_profile(const platform::IniFile& ini) {
    using appcore::numbered;
    appcore::ProfileReader r(ini);

    m_listRecentFiles.clear();
    for (int n = 1; n <= 5; ++n) {
        std::string path = ini.get_string("Recent File List", numbered("File", n));
        if (path.empty())
            break;
        m_listRecentFiles.push_back(std::move(path));
    }

    appcore::visit_general(r, *this);
    Other.ComboWidth = std::clamp(Other.ComboWidth, 20, 1000);
    if (BufferView.ViewBufferWidth == 0 && BufferView.ViewAllPttn == 0 && BufferView.ViewAllBuffer == 0 &&
        BufferView.ViewSame == 0)
        BufferView.ViewBufferWidth = 1;
    AutoSave.SaveOther = 0;

    m_listProjectors.clear();
    const int32_t projectors = std::min(ini.get_int("Projector", "ProjectorCount", 0), appcore::kMaxProjectors);
    r.section("Projector");
    for (int32_t n = 0; n < projectors; ++n)
        appcore::visit_projector(r, m_listProjectors.emplace_back(), n);

    appcore::visit_preferences(r, *this);
    m_lfDefault.lfFaceName = appcore::truncate_utf8(Preferences.DefaultFontName, platform::kFaceNameBytes);
    Preferences.UseSystemMarkerBorder = 0;

    m_nSpeedStored = ini.get_int("AutoNestParameter", "Speed", 0);
    m_nSpeed = m_nSpeedStored == 2 ? 1 : m_nSpeedStored;
    appcore::visit_nesting(r, *this);
    // Also catches a NaN, which no comparison would.
    if (!(AutoNestParameter.NestEfficency >= 1.0 && AutoNestParameter.NestEfficency <= 99.0))
        AutoNestParameter.NestEfficency = 99.0;

    // Presets are packed: a slot with a zero length or width leaves no gap.
    r.section("MarkerData");
    m_nMarkerDataCount = 0;
    for (int slot = 0; slot < 5; ++slot) {
        CMarkerDataItem& d = m_arMarkerData[static_cast<size_t>(m_nMarkerDataCount)];
        r.integer(numbered("Length", slot), d.Length, 200000);
        r.integer(numbered("Width", slot), d.Width, 100000);
        if (d.Length == 0 || d.Width == 0)
            continue;
        appcore::visit_preset_rest(r, d, slot);
        ++m_nMarkerDataCount;
    }

    r.section("PrintPara");
    for (int n = 0; n < 15; ++n)
        r.integer(numbered("MarkerMakingDlgItem", n), PrintPara.MarkerMakingDlgItem[static_cast<size_t>(n)], 1);

    appcore::visit_fonts(r, *this);

    r.section("Settings");
    r.integer("UseLastDlgPosition", Settings.UseLastDlgPosition, 0);
}

void CMarkerAppSettings::write_profile(platform::IniFile& ini) {
    using appcore::numbered;
    appcore::ProfileWriter w(ini);

    for (size_t n = 0; n < m_listRecentFiles.size() && n < 5; ++n)
        ini.write_string("Recent File List", numbered("File", static_cast<int>(n) + 1), m_listRecentFiles[n]);

    Other.Version = appcore::kFormatVersion;
    if (Preferences.MarkerDescriptionIndex < 0 || Preferences.MarkerDescriptionIndex > 4)
        Preferences.MarkerDescriptionIndex = 0;

    appcore::visit_general(w, *this);
    ini.write_int("Projector", "ProjectorCount", static_cast<int>(m_listProjectors.size()));
    w.section("Projector");
    for (size_t n = 0; n < m_listProjectors.size(); ++n)
        appcore::visit_projector(w, m_listProjectors[n], static_cast<int>(n));

    appcore::visit_preferences(w, *this);
    ini.write_int("AutoNestParameter", "Speed", m_nSpeedStored);
    appcore::visit_nesting(w, *this);

    for (size_t n = static_cast<size_t>(std::clamp(m_nMarkerDataCount, 0, 5)); n < m_arMarkerData.size(); ++n) {
        m_arMarkerData[n].Length = 0;
        m_arMarkerData[n].Width = 0;
        m_arMarkerData[n].WidthAssist = 0;
    }
    w.section("MarkerData");
    for (int slot = 0; slot < 5; ++slot) {
        CMarkerDataItem& d = m_arMarkerData[static_cast<size_t>(slot)];
        w.integer(numbered("Length", slot), d.Length, 0);
        w.integer(numbered("Width", slot), d.Width, 0);
        appcore::visit_preset_rest(w, d, slot);
    }

    w.section("PrintPara");
    for (int n = 0; n < 15; ++n)
        w.integer(numbered("MarkerMakingDlgItem", n), PrintPara.MarkerMakingDlgItem[static_cast<size_t>(n)], 1);

    appcore::visit_fonts(w, *this);

    w.section("Settings");
    w.integer("UseLastDlgPosition", Settings.UseLastDlgPosition, 0);
}
