#pragma once
// The document's model of the piece box: the styles of the active marker, all
// their pieces sorted for display, the piece picked in the box, the largest
// piece extent and the counts of the status-bar panes 1 to 3. It holds
// pointers only: styles belong to the active marker, pieces to their styles.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/size.h"

class CMarkerDoc;
class CPttn;
class CStyle;

// The two settings the box list reads, pointing into the program's settings
// (a change there is seen at once). Null: every piece is shown, lengths are
// millimetres.
struct PttnBoxSettings {
    const int32_t* ShowZeroPttn = nullptr;      // "Marker" / "ShowZeroPttn"
    const int32_t* MarkerLengthUnit = nullptr;  // "Unit" / "MarkerLengthUnit"

    template <class Settings>
    static PttnBoxSettings Of(const Settings& s) {
        return {&s.Marker.ShowZeroPttn, &s.Unit.MarkerLengthUnit};
    }
};

// What the box list needs from the program above the document. Unset parts
// are skipped: with no pane writer the counts are still kept.
struct PttnBoxHost {
    PttnBoxSettings settings;
    std::function<void(int pane, const std::string& text)> set_pane_text;
    // A value in the marker length unit as the status bar writes it.
    std::function<std::string(double value)> format_length;
};

class CPttnBoxList {
public:
    // Status-bar panes written here.
    static constexpr int kPaneFabricPerSet = 1;
    static constexpr int kPaneTotal = 2;
    static constexpr int kPanePlaced = 3;

    explicit CPttnBoxList(CMarkerDoc& doc) : m_doc(doc) {}
    virtual ~CPttnBoxList() = default;
    CPttnBoxList(const CPttnBoxList&) = delete;
    CPttnBoxList& operator=(const CPttnBoxList&) = delete;

    // Refills m_pPttns from m_pStyles, stably sorted by display order; with a
    // marker active also Layout, UpdateStatusPanes and NumberPttns.
    void Rebuild();
    // m_szMaxCell: the largest row width and height over all pieces, in
    // millimetres (style units / the style's resolution, truncated).
    void Layout();
    // The first listed piece whose box cell holds the point (right and bottom
    // edges outside) becomes the selected piece; null leaves the selection.
    CPttn* HitTest(int x, int y);
    // The listed piece whose size list is `control`; null for none.
    CPttn* FindByKey(const void* control);
    // Sum of (remaining + placed) x row area, square hundredths of a millimetre.
    double GetTotalArea() const;
    // Recounts m_nTotal and m_nPlaced and writes panes 1 to 3.
    void UpdateStatusPanes();
    // Box numbers from 1 for the shown pieces; hidden ones keep theirs.
    void NumberPttns();
    // A warning listing the row-0 names of the pieces without shrinkage.
    void WarnUnshrunkPttns();
    // Empties both lists and the selection (the document is being cleared).
    void Clear();

    // The piece box view tells which size list belongs to which piece; a
    // null control forgets the piece's.
    void SetSizeControl(const CPttn* piece, const void* control);
    // "Marker" / "ShowZeroPttn": pieces without quantity are shown too.
    bool ShowZeroPttn() const;

    std::vector<CStyle*> m_pStyles;
    std::vector<CPttn*> m_pPttns;
    CPttn* m_pSelPttn = nullptr;
    CSize m_szMaxCell;
    int32_t m_nTotal = 0;
    int32_t m_nPlaced = 0;
    PttnBoxHost m_host;

private:
    void set_pane(int pane, const std::string& text) const;
    std::string fabric_per_set_text() const;

    CMarkerDoc& m_doc;
    std::unordered_map<const CPttn*, const void*> m_size_controls;
};

namespace document {
// The display order of a box piece: the piece integer the arrange command
// hands out and the marker file keeps.
int32_t DisplayOrder(const CPttn& piece);
// Over the active marker's styles and their sizes: the complete sets and the
// surplus pieces on the marker, each placed copy counting `plies`.
void CountSetsAndSurplus(const CMarkerDoc& doc, int plies, int& sets, int& surplus);
}  // namespace document
