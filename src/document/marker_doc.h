#pragma once
// The one document of the program. It lives from start-up to shut-down and is
// emptied and refilled for every New, Open and import. It holds the set of
// markers with one active marker, whose definition and figures it keeps as
// working copies while the marker is active (StoreActiveMarker copies them
// back), and the values of the marker-file header.
//
// Qt-free: questions and messages go through the Prompt given at construction.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/marker_set.h"
#include "document/plot_import.h"
#include "document/undo.h"
#include "platform/prompt.h"
#include "platform/result.h"

class CPttnBoxList;
class CWriteBuffer;
struct CColorSetEntry;
namespace document {
class OutputFile;
}

// The nesting parameters of a production cut plan that a marker file may carry
// (the header's nesting block); the keys of "QueueNestPara" in "SuperNest.para".
struct NestBlock {
    int32_t NestTime = 0;
    double NestEfficiency = 0.0;
    int32_t SetEfficiency = 0;
    int32_t NestOperation = 0;
    int32_t ColorDiffType = 0;
    int32_t NestSectionH = 0;
    int32_t NestSectionV = 0;
    int32_t SetPttnsGapType = 0;
    int32_t ColorDiff = 0;
    int32_t Gradient = 0;
    int32_t AllowOverlap = 0;
    int32_t SizeOrderByUpToDown = 0;
    int32_t NestKeepLeft = 0;
    int32_t NestSection = 0;
    int32_t SetPttnsGap = 0;
    int32_t SectionAberration = 0;
    int32_t NestJustMarkerPieces = 0;
    int32_t NestWithDeleteAllPiecesBufferMarker = 0;
    int32_t NotLimitMarkerLength = 0;
    double OverlapDis = 0.0;
    double SetPttnsOverlapValue = 0.0;
    double SetPttnsBufferValue = 0.0;
    int32_t VerticalSetsInMaxColor = 0;

    friend bool operator==(const NestBlock&, const NestBlock&) = default;
};

// The piece box strip, in pixels: cells side by side, a label under each,
// and a horizontal scroll bar when the cells do not fit the view.
struct PttnBoxLayout {
    int32_t cell_width = 0;   // set by the piece box view
    int32_t cell_height = 0;
    int32_t label_height = 0;
    int32_t gap = 2;
    int32_t x = 0;            // left edge of the next cell
    int32_t row_height = 0;
    int32_t shown = 0;        // pieces shown
    int32_t scroll_pos = 0;
    int32_t scroll_range = 0; // the bar runs 0 to scroll_range, page cell_width
    int32_t scroll_bar_height = 16;
    bool has_scroll_bar = false;
    CRect scroll_rect;
};

class CMarkerDoc {
public:
    explicit CMarkerDoc(platform::Prompt& prompt);
    virtual ~CMarkerDoc();
    CMarkerDoc(const CMarkerDoc&) = delete;
    CMarkerDoc& operator=(const CMarkerDoc&) = delete;

    // Empties the document: styles, markers, selections; no marker is active.
    void DeleteContents();
    // Makes marker i active: its definition and figures become the working
    // copies and its lists the ones the views show. i = -1 deactivates.
    void ActivateMarker(int i);
    // Copies the working values back into marker i.
    void StoreActiveMarker(int i);
    void DeleteAllMarkers();

    CMarker* ActiveMarker() { return m_set.At(m_iActiveMarker); }
    // The active marker's placed and buffer lists; nullptr with no active marker.
    CMarker::PttnList* PlacedPttns();
    CMarker::PttnList* BufferPttns();

    // The piece box: a piece is shown when `show_zero` is on or copies of it
    // remain to be placed. Gives a shown piece its cell and label rectangles
    // and moves on; a hidden one gets (-1, -1, -1, -1).
    void LayoutPttnBoxCell(int32_t view_width, CPttn& piece, bool show_zero);
    // Counts the shown pieces and decides the scroll bar; the old position
    // stays unless `reset`.
    void UpdatePttnBoxScroll(int32_t view_width, const std::vector<CPttn*>& pieces, bool show_zero, bool reset);

    // Complete sets (complete_sets.cpp). Only the style's pieces listed in
    // the piece box take part; each placed copy of the size name counts
    // `plies`. Paired copies of a one-way marker count in mirrored and
    // unmirrored halves. 0 for a style not in the box or without pieces;
    // 1000000 when no piece of the style is needed in that size.
    static constexpr int kUnlimitedSets = 1000000;
    int CountCompleteSets(int plies, const CStyle* style, const std::string& size_name, int row) const;
    // Copies of the size name beyond `sets` sets, in pieces.
    int CountSurplusPttns(int plies, int sets, const CStyle* style, const std::string& size_name, int row) const;
    // Select on the marker the copies of the size name that make up the first
    // `sets` sets (SelectCompleteSets) or all the others (SelectSurplusPttns).
    // Every piece of the style takes part; counts restart per piece.
    void SelectCompleteSets(int sets, const CStyle* style, const std::string& size_name, int row);
    void SelectSurplusPttns(int sets, const CStyle* style, const std::string& size_name, int row);
    // Command 33351 (F4): the set of the one selected piece (same style,
    // size and set number, on the marker and the buffer marker) turned by
    // 180 degrees; the reversed-set counts follow. No undo step.
    static constexpr int kCmdRotateSet180 = 33351;
    void OnRotateSet180();
    bool OnUpdateRotateSet180() const;
    // The fabric length (width) before it shrinks: length / (1 - shrinkage / 100).
    double AddShrinkageX(double length) const { return length / (1.0 - m_def.m_shrink_x / 100.0); }
    double AddShrinkageY(double length) const { return length / (1.0 - m_def.m_shrink_y / 100.0); }

    // Reading (marker_doc_file.cpp). Each refuses a foreign, newer, damaged or
    // truncated file with a message through the prompt and leaves the document
    // exactly as it was; on success the document holds the file's markers.
    bool ReadMarkerFileByPath(const std::filesystem::path& path, bool show_error);
    // `image` is the whole file; `path` names it in messages. With
    // `do_not_activate` the active marker index is the file's but nothing is
    // activated (callers that only measure markers).
    bool ReadMarkerFile(std::string image, const std::filesystem::path& path, bool do_not_activate);

    // Writing. Stores the active marker, then replaces the file atomically: a
    // failed save leaves the old file as it was.
    bool SaveMarkerFile(const std::filesystem::path& path);
    // The whole file into `file` through a 100,000,000-byte buffer.
    Status WriteMarkerToFile(document::OutputFile& file);
    void WriteMarkerHeader(CWriteBuffer& out);
    // Files up to 3.17 lack the notches' outline-side flags; they are worked
    // out from the geometry after reading.
    void UpdateOutlineSideFlags();
    // TRUE unless the piece has a net line and (x, y) lies strictly nearer the
    // row's net line than its cut outline.
    bool IsPointOnOutlineSide(const CPttn& piece, int32_t x, int32_t y, int row) const;

    // Appends every size name of the active marker's styles that `size_colors`
    // lacks, coloured by the piece colour table (the n-th name, entry n).
    void CollectSizeColors(std::vector<CColorSetEntry>& size_colors) const;
    // After opening a file newer than 3.16: every placed copy takes its style
    // piece's shrinkage compensation.
    void apply_shrinkage_to_placed_copies();

    // Empties the markers just saved as a lay (only the active one while the
    // save-one-marker flag is set): utilisation 0, no placed or buffer pieces,
    // placed quantities 0 with the remaining ones kept, so the saved pieces
    // count as used up.
    void ClearSavedLay();

    // The placed-outline record of a marker for the production database.
    Status WriteOutlinesToFile(document::OutputFile& file, const CMarker& marker);
    void WritePlacedOutlines(CWriteBuffer& out, const CMarker& marker);

    platform::Prompt& m_prompt;

    // File.
    std::filesystem::path m_strPathName;
    std::string m_magic = "VXMF";
    int16_t m_major_written = 3;
    int16_t m_minor_written = 62;
    int32_t m_newest_version = 362;
    int16_t m_major_read = 0;
    int16_t m_minor_read = 0;
    int32_t m_version_read = 0;
    int32_t m_carried = 0;          // header integer kept from the file and written back
    int32_t m_calc_mode = 0;        // 3 while material-calculation files are created
    int32_t m_database_id = -1;     // record in the production database, -1 none
    int32_t m_piece_write_mode = 0; // 0 ordinary, 1 only the placed part, 2 lay save
    bool m_save_one_marker = false;
    std::string m_save_marker_name;
    // The production cut-plan state the header carries: -1 none, 0 being
    // prepared (the nesting block follows), 1 being processed.
    int32_t m_cut_plan_state = -1;
    NestBlock m_nest_block;
    bool m_modified = false;
    bool m_autosave = false;        // set while an automatic save writes its copy

    // Markers.
    CMarkerSet m_set;
    int32_t m_iActiveMarker = -1;
    int32_t m_preview_index = -1;
    bool m_has_marker = false;

    // The active marker's values while it is active.
    CMarkerDef m_def;
    std::string m_name;
    MarkerFigures m_figures;
    FabricPicture* m_picture = nullptr;          // the active marker's, not owned
    MarkerAnnotations* m_annotations = nullptr;  // the active marker's, not owned
    std::vector<CPttn*> m_marker_selection;      // placed pieces with the selected flag
    std::vector<CPttn*> m_buffer_selection;

    // The document's styles, their file paths and their pieces, parallel.
    // The pieces belong to the marker styles; a document style's own
    // m_plstPttns holds only the pieces of a style just read, which
    // SyncMarkersWithStyles hands to the markers.
    std::vector<std::unique_ptr<CStyle>> m_styles;
    std::vector<std::string> m_style_paths;
    std::vector<std::vector<CPttn*>> m_style_pttns;

    // Settings that reach the marker file. The plot preference of the
    // cutting order replaces every definition's cut-order index on reading;
    // notch length and width (0.01 mm) give the size points of drill holes
    // and buttons of very old files.
    int32_t m_cut_order_setting = -1;
    double m_notch_length = 1000.0;
    double m_notch_width = 100.0;

    PttnBoxLayout m_box;
    std::unique_ptr<CPttnBoxList> m_pPttnBox;  // never null

    // Flags.
    bool m_calc_link = false;
    bool m_calc_running = false;
    int32_t m_calc_plies = 1;  // plies of the lay while m_calc_running
    bool m_merge_no_dialog = false;
    std::filesystem::path m_merge_path;
    bool m_reading_shrinkage = false;

    // The older HP-GL drawing shown in place of the marker.
    CPlotImport m_PlotImport;
    // Start values of the plotter state before each file; keeps the drawing
    // lists and the last pen-up x.
    void ResetPlotImportState() { m_PlotImport.Reset(); }

    // The document's style list (doc_styles.cpp). Rebuilds it from the
    // markers, headers from marker `index` (the first when outside the set).
    void LoadMarkerStyles(int index);
    // Brings every marker in line with the document's style list: headers,
    // quantities, styles and pieces gone or moved to another fabric, new
    // markers and styles, empty markers deleted, the active marker kept.
    void SyncMarkersWithStyles();
    // Takes document style i out of the list (its pieces stay with the
    // markers until SyncMarkersWithStyles).
    void RemoveDocumentStyle(int i);

    // Undo and redo (undo.cpp). The history holds at most kMaxUndo records,
    // oldest first; m_nUndoIndex is the last applied one (-1 empty).
    static constexpr int kMaxUndo = 25;
    // Commands 33179 and 33180.
    static constexpr int kCmdUndo = 33179;
    static constexpr int kCmdRedo = 33180;
    // Tools under which undo and redo are off: cutting order, table matching.
    static constexpr int kToolCutOrder = 9;
    static constexpr int kToolTableMatch = 13;

    // Clones the marker selection (the buffer selection when the marker has
    // none) for the next RecordUndo.
    void SnapshotSelection();
    // Records one step of `type` (0 to 16) from the snapshot and the current
    // selection of the view the type names; -1 records nothing.
    void RecordUndo(int type);
    // A nesting result adopted (type 17): the marker's pieces (and with
    // `empty_buffer` the buffer marker's) give way to `result`, their plies
    // going back to the box and the result's taken from it.
    void RecordNestingStep(CMarker::PttnList result, bool empty_buffer);
    void ClearUndo();
    // With `redo_tail` deletes the records from `pos` to the end, last first;
    // otherwise the oldest record pos + 1 times.
    void DeleteUndoRecords(int pos, bool redo_tail);
    void DeleteUndoRecord(int pos, bool redo_tail);
    // In every record: the first occurrence of `old_piece` in each list
    // becomes `new_piece`.
    void ReplaceInUndo(const CPttn* old_piece, CPttn* new_piece);
    // Copies the shape and pose of a clone back into a live piece (not the
    // set number).
    static void RestorePttnFrom(CPttn& piece, const CPttn& clone);
    static bool IsPttnUnchanged(const CPttn& piece, const CPttn& snapshot);
    void OnEditUndo();
    void OnEditRedo();
    bool OnUpdateEditUndo() const;
    bool OnUpdateEditRedo() const;
    // Selects the pieces on the marker (on the buffer marker); both
    // selections are cleared first.
    void SelectOnMarker(const std::vector<CPttn*>* pieces);
    void SelectInBuffer(const std::vector<CPttn*>* pieces);
    void RefreshMarkerAfterUndo();
    void RefreshBufferAfterUndo();

    std::vector<std::unique_ptr<CUndoRecord>> m_arUndo;
    int32_t m_nUndoIndex = -1;
    int32_t m_nPendingUndoType = -1;
    std::vector<std::unique_ptr<CPttn>> m_lstUndoSnapshot;
    DocViewHost m_view_host;

private:
    void show_file_message(int message_id, const std::filesystem::path& path);
};

// Set by the document's constructor.
extern CMarkerDoc* g_pDoc;

// Character classes of the plot-file import: a to z and A to Z; 0 to 9 and
// the plus, minus and full stop.
bool IsLetterChar(char c);
bool IsNumberChar(char c);
