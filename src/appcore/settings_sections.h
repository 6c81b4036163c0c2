#pragma once
// The settings of the profile "VX-YQM.ini", one struct per profile section.
// Every field is named exactly as its key in the file (misspellings included:
// stored profiles rely on them), so a setting reads the same in code and in
// the file: "Other" / "ComboWidth" is theApp.Other.ComboWidth. The defaults
// live in one place, the key list in settings_keys.cpp; a default-constructed
// CMarkerAppSettings already holds them.
//
// Lengths are hundredths of a millimetre unless a comment says otherwise;
// "flag" fields are 0 or 1 after a load.
#include <array>
#include <cstdint>
#include <string>

namespace appcore {

struct OtherSection {
    int32_t ComboWidth;  // 20..1000 after a load
    int32_t Version;     // line-break code of the label texts; saved as 362
    int32_t MarkerViewHeight;  // pixels; the Qt side puts the splitter row's height here before a save
    int32_t InitSizeCount;
    int32_t ArrangePttnMode;
    int32_t CapSpaceMode;
    int32_t CapReverseSpaceMode;
    int32_t SizeGapUnit;
    int32_t CapNestWholeColOnly;
    int32_t CapNestRemainMode;
    int32_t StyleFileType;
    int32_t PLTUnitIndex;
    int32_t DXFUnitIndex;
    int32_t CapSingleConsume;
    int32_t TheFirstRun;
    int32_t ActivePttnInfoPageIndex;
    int32_t CapShowSpace;
    int32_t CapSpace;
    int32_t CapSetPerUnit;
    int32_t ArrangePttnReverse;
    int32_t AdjustTable;
    int32_t StripeAllSize;
    int32_t AllowSameSize;
    int32_t DxfOutlineFont;
    int32_t AssociateMode;
    int32_t ShrinkageMode;
    int32_t ShowMarkerList;
    int32_t AssociateRadialType;
    int32_t ThemeType;
    int32_t AllShrinkage;  // flag
    int32_t AutoSymmetry;  // flag
};

struct OutputSection {
    int32_t OutputFileComment;
    int32_t OutputFileFabric;
    int32_t OutputFileSavePath;
};

struct CapSection {
    std::string CapFileSeparator;
    std::string CapFileTextMark;
    std::string CapFileDigitMark;
    int32_t CapFileTitle;
    int32_t CapFileByColumn;
};

struct PrintStandardLineSection {
    int32_t PrintVertStandardLine;
    int32_t PrintHorzStandardLine;
    int32_t PrintStandardLineIndex;
    int32_t PrintStandardLineSpace;
};

// Length codes: 0 mm, 1 cm, 2 m, 3 inch, 4 foot, 5 yard (areas alike);
// weights 0 g, 1 kg, 2 liang, 3 jin, 4 pound, 5 ounce.
struct UnitSection {
    int32_t MaterialLength;
    int32_t CapMaterialUnit;
    int32_t CapMaterialAreaUnit;
    int32_t CapConsumeUnit;
    int32_t CapConsumeAreaUnit;
    int32_t Length;
    int32_t MarkerWidthUnit;
    int32_t MarkerLengthUnit;
    int32_t MarkerWidthUnitType;
    int32_t MarkerLengthUnitType;
    int32_t Square;
    int32_t Weight;
    int32_t WpaWeight;
    int32_t WpaArea;
    int32_t DecimalOfLength;
    int32_t DecimalOfArea;
    int32_t DecimalOfWeight;
    int32_t DecimalOfWPA;
    int32_t SelectWeightUnit;
};

struct MarkerSection {
    // Pixels. The document copies these four at creation; the Qt side puts the
    // document's live values back here before a save.
    int32_t ShowBoxWidth;
    int32_t ShowBoxHeight;
    int32_t SizeBoxHeight;
    int32_t Height;
    int32_t Showsizebox;
    int32_t Maxmarkscreen;
    // Written at close from the frame's modes, never loaded: both modes start off.
    int32_t SupermentMarker;
    int32_t IdentifyDefects;
    int32_t ShowZeroPttn;
    int32_t ShowCurrentOverlap;
};

struct BufferViewSection {
    int32_t ViewBufferWidth;
    int32_t ViewAllPttn;
    int32_t ViewAllBuffer;
    int32_t ViewSame;
};

struct MarkerViewSection {
    int32_t ViewMarkerWidth;
    int32_t ViewMarkerAllPttn;
    int32_t ViewMarkerAll;
};

struct AutoSaveSection {
    int32_t Save;
    int32_t SaveOther;  // always 0 after a load
    int32_t Time;
    std::string AutoSaveFile;
};

// Flags except NestBorder and WoveTextNoBottomUp, which keep what is stored.
struct ShowItemsSection {
    int32_t BufferBorder;
    int32_t NetBorder;
    int32_t SeamLine;
    int32_t BrastingLine;
    int32_t PttnBitmap;
    int32_t FillColor;
    int32_t SetsColor;
    int32_t WoveLine;
    int32_t AidedLine;
    int32_t TempAidedLine;
    int32_t NestBorder;
    int32_t WoveTextNoBottomUp;
    int32_t FusibleBlock;
    int32_t Hole;
    int32_t ButtonEye;
    int32_t Button;
    int32_t CutLine;
    int32_t OutBorderNotch;
    int32_t NetBorderNotch;
    int32_t Text;
    int32_t Dart;
    int32_t Pleat;
    int32_t Draw;
    int32_t Cut;
    int32_t Drill;
};

struct FilePathSection {
    std::string PLTFilePath;
    std::string StyleFilePath;
    std::string MarkerFilePath;
    int32_t SelectFileIndex;
    std::string EnterPrintFilePath;
    std::string EnterPrintFileName;
    int32_t EnterPrint;  // flag
};

struct SettingsSection {
    int32_t UseLastDlgPosition;
};

// Doubles marked "length" are hundredths of a millimetre, "area" square
// hundredths; the dialogs show them through the unit conversions.
struct PreferencesSection {
    int32_t PrintPaperMode;
    int32_t PrintAllItem;
    int32_t EnterPrint;
    int32_t PrintLeftMargin;
    int32_t PrintRightMargin;
    int32_t PrintTopMargin;
    int32_t PrintBottomMargin;
    double PrintProportion;
    int32_t PicturePrintLeftMargin;
    int32_t PicturePrintRightMargin;
    int32_t PicturePrintTopMargin;
    int32_t PicturePrintBottomMargin;
    int32_t TablePrintLeftMargin;
    int32_t TablePrintBottomMargin;
    int32_t TablePrintTopMargin;

    // Label templates; line breaks are CR LF in memory.
    std::string UpText;
    std::string DownText;
    std::string Status;
    std::string ReversePttnMark;

    int32_t SetFileDirectory;  // flag
    std::string FileDirectory;
    int32_t bUseSysPwd;  // flag
    // A salted hash record (settings_password.h), never the password; may
    // hold an old scrambled value until the first right entry replaces it.
    std::string strUseSysPwd;
    int32_t BackupFile;  // flag
    std::string BackupFileDirectory;
    int32_t AutoWriteDataBase;  // flag
    int32_t CheckCutPlan;       // flag

    int32_t UnitIndexHPGL;
    int32_t ReadBMPData;
    int32_t PreviewStyleFile;
    int32_t UnitIndex274D;
    int32_t UnitIndexSizeGap;
    std::string SizeGap;  // held as text
    double MinGapBetweenSets;
    int32_t LoadFileType;

    double MoveStep;          // length
    double RotateAngle;       // degrees
    double ButtonRadius;      // length
    double NotchLength;       // length
    double NotchWidth;        // length
    double AidedPointRadius;  // length
    double DrillIsZeroDefaultShowRadius;  // length
    double SelfStripeErrorAngle;
    std::string DefaultFontName;  // also the face name of m_lfDefault after a load
    int32_t ShowOverlapByNestBorder;  // flags from here to SameFusibleBlock
    int32_t RightLineAsStandardLine;
    int32_t NotDuplicate;
    int32_t KeepRotateLimit;
    int32_t MovePress;
    int32_t UnPlacePttn;
    int32_t PutOnStandardLine;
    int32_t QuickDrag;
    int32_t NestSetInSizeBoxRBTN;
    int32_t StripeOnlySet;
    int32_t RightKeyMirror;
    int32_t UseSystemMarkerBorder;  // always 0 after a load
    int32_t CheckPttnShrink;
    double SystemMarkerBorderLeft;    // length
    double SystemMarkerBorderTop;     // length
    double SystemMarkerBorderRight;   // length
    double SystemMarkerBorderBottom;  // length
    int32_t SameBuffer;
    int32_t SameFusibleBlock;

    int32_t PrintColor;  // flag
    int32_t FixedLength;
    int32_t DashLength;
    int32_t DotLength;
    int32_t DashDotLength;
    int32_t CutLength;
    int32_t DrawMarkerFrame;          // flag
    int32_t PlotBackFlag;             // flag
    int32_t PlotWovelineDescription;  // flag
    int32_t SWDashPlotLength;
    int32_t SWDashNullLength;

    std::string SQLServer;
    // The login needs it back, so it cannot be hashed; it is kept in the
    // secret store, never in the profile (CMarkerAppSettings).
    std::string SQLPassword;
    std::string SQLUserId;
    std::string SQLDatabase;
    // The ODBC driver: "SQLite3" (the local file), "FreeTDS" or "PostgreSQL Unicode".
    std::string SQLDriver;

    double SmallPieceLength;  // length
    double SmallPieceWidth;   // length
    double SmallPieceArea;    // area
    int32_t CutSmallPttnFirst;
    int32_t CutterWoveDescription;
    int32_t CutterHeadPos;
    double DrillDIA;   // length
    double DrillDiam;  // length
    int32_t NotchToDrill;
    int32_t OutputNotchCommand;
    int32_t MergeAllNotchsToOutBorder;           // flag
    int32_t CutAidedLineAtCutter;                // flag
    int32_t OptimizeCommonEdge;                  // flag
    int32_t SymmetricCutting;                    // flag
    int32_t UniformNotchLengthAndWidthInCutter;  // flag
    double UniformNotchLengthInCutter;  // length
    double UniformNotchWidthInCutter;   // length
    double KnifeWidth;                  // length
    int32_t DataBase;  // flag

    int32_t DescriptionAtHead;  // flag
    int32_t ShowOnlyDigit;      // flag
    int32_t CutPieceInPage;     // flag
    int32_t DrawBorderBeforeCut;
    int32_t PlotPttnBuffer;
    int32_t WarnUnNestedBeforePlot;
    int32_t WarnDifferentMaterialBeforePlot;
    int32_t WarnUnSymmetryBeforePlot;
    int32_t WarnBufferPttnBeforePlot;
    int32_t PlotStripeInBorder;
    int32_t DrawAllThenCut;
    int32_t DefineSets;

    int32_t AidedLinePlotType;
    int32_t NetBorderPlotType;
    int32_t SeamBorderPlotType;
    int32_t StripePlotType;
    int32_t StandardLinePlotType;
    int32_t PleatPlotType;
    int32_t AidedLineShowType;
    int32_t NetBorderShowType;
    int32_t ShowDartByLine;
    int32_t PlotLayBorderType;
    int32_t LineTypeCreateMode;

    int32_t WoveEnlarge;
    int32_t WoveShorten;
    int32_t AddPieceNumToComment;
    int32_t LoadBuffer;
    double LoadPttnBuffer;
    int32_t bSymmetricPttnToSymmetricCutterOnReading;
    int32_t RightAngleBuffer;

    int32_t SlipMouseMove;  // flags from here to CompactAfterNest
    int32_t SlipMirror;
    int32_t SlipRotate;
    int32_t SlipRotateStep;
    int32_t SingleClickPttnList;
    int32_t SlipRotate90;
    int32_t CompactAfterNest;

    int32_t ShowStripe;    // flag
    int32_t ShowMarkText;  // flag
    int32_t MarkTextOnTop;
    int32_t ShowListBoxSizeNameAtHead;
    int32_t ShowPttnDescriptionInShowBox;
    int32_t ShowFoldBorder;        // flag
    int32_t ProportionText;        // flag
    int32_t ShowMaxY;              // flag
    int32_t LetterAsSetNumber;     // flag
    int32_t ShowLastMarkerLength;  // flag
    int32_t KeepSymmetry;          // flag
    int32_t ShowStandardLine;      // flag
    int32_t MarkerDescriptionIndex;  // 0..4; a save writes 0 for anything else

    int32_t CutPiece;
    int32_t CutFrame;
    int32_t ShowPatternAidedPoint;
    int32_t OutputFilePerPage;
    int32_t CutPaper;
    int32_t PlotPrintNum;
    int32_t NotShowOverlappedStatus;

    std::array<std::string, 5> MarkerDescription;  // "MarkerDescription0".."4"
    std::array<std::string, 5> MarkerDescriptionName;
    std::string PrintInformation;
    std::string PrintSize;

    double OverlapDis;            // length
    double SetPttnsOverlapValue;  // length
    double SetPttnsBufferValue;   // length
    int32_t Overlap;
    int32_t OverlapValue;
    int32_t ShowOverlap;
    int32_t GroupNestLength;
    int32_t GroupNestInterval;
    int32_t GroupNestStandardline;
};

// "Speed" is held outside: m_nSpeedStored and m_nSpeed of CMarkerAppSettings.
struct AutoNestParameterSection {
    int32_t NestTime;  // minutes
    double NestEfficency;  // percent, 1..99 after a load
    int32_t SetEfficiency;  // flag
    int32_t NestOperation;
    int32_t ColorDiffType;
    int32_t NestSectionH;
    int32_t NestSectionV;
    int32_t SetPttnsGapType;
    int32_t FillNestedPttn;       // flags from here to SetPttnsGap
    int32_t ColorDiff;
    int32_t Gradient;
    int32_t AllowOverlap;
    int32_t SizeOrderByUpToDown;
    int32_t NestKeepLeft;
    int32_t NestSection;
    int32_t SetPttnsGap;
    int32_t SectionAberration;
    int32_t NestJustMarkerPieces;
    int32_t NestWithDeleteAllPiecesBufferMarker;
    int32_t NotLimitMarkerLength;
    int32_t VerticalSetsInMaxColor;
    int32_t TimesForHighLow;
    double SectionDis;
    int32_t VClorDiff;
    int32_t HorCover;
    int32_t SmallPieceInsertPre;
    int32_t ShowSeparator;
    int32_t ShowLayer;
};

struct OutputBitmapSection {
    int32_t Width;
    int32_t Height;
    int32_t CUTBORDER;  // flag
};

struct PrintParaSection {
    std::array<int32_t, 15> MarkerMakingDlgItem;  // "MarkerMakingDlgItem0".."14"
};

struct ProjectorSection {
    int32_t EnableProjector;  // flag; the item count is m_listProjectors.size()
};

// Text size limits of section "Fonts"; the fonts themselves are m_font* members.
struct FontsSection {
    int32_t MinTextSize;
    int32_t MaxTextSize;
    int32_t IgnoreSmallText;
    int32_t IgnoreSmallTextSize;
};

}  // namespace appcore

// One stored marker preset of "MarkerData"; fields named by their key stems.
struct CMarkerDataItem {
    int32_t Width = 0;
    int32_t WidthAssist = 0;
    int32_t Length = 0;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t EndX = 0;
    int32_t EndY = 0;
    int32_t Layers = 0;
    std::string Comment;
    int32_t LayoutMode = 0;
    int32_t FoldTop = 0;
    int32_t FoldBottom = 0;
    int32_t FoldLeft = 0;

    bool operator==(const CMarkerDataItem&) const = default;
};

// One projector screen of "Projector"; fields named by their key stems.
struct CProjectorItem {
    int32_t ScreenNum = 0;
    int32_t OriginalScreenNum = 0;
    int32_t ScrLeft = 0;
    int32_t ScrRight = 0;
    int32_t ScrTop = 0;
    int32_t ScrButtom = 0;
    double Left = 0.0;
    double Right = 0.0;
    double Top = 0.0;
    double Buttom = 0.0;

    bool operator==(const CProjectorItem&) const = default;
};
