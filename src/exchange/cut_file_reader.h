#pragma once
// Reader of RS274D cutting files (the word-address dialects the cutter drivers
// write) into pieces: per N word one piece whose knife path gives the outline
// and the internal cut lines, with its slit notches (M19) and drill marks
// (M43-M45, P81). Coordinates stay in file units as doubles; the import
// applies the unit the user chose.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "exchange/import_entities.h"
#include "geometry/point.h"
#include "geometry/rect.h"

class CCutFileReader {
public:
    virtual ~CCutFileReader() = default;

    // 1 when reading stopped at M0, at the end of the file after a block
    // with a piece read, or inside a word's own number at the very end; 0
    // otherwise. The pieces read stay in m_lstPieces either way. `unit` is
    // recorded only: the user's unit holds, as do G70/G71, which are recorded
    // in m_dFileUnitsPerMm.
    int Read(std::string_view bytes, double unit);
    // Bounding box of every outline point, rounded (0, 0, 0, 0) without any.
    CRect GetPiecesBounds() const;
    void Clear();

    CImportArena& Arena() { return m_arena; }

    // Chaining of a piece's knife path into its outline and internal lines.
    int BuildOutline(CImportPolyline* path, CBuiltPiece* piece);
    CImportPolyline* ChainRuns(std::vector<CImportPolyline*>& runs);
    bool FindClosedChain(CImportPolyline* start, std::vector<CImportPolyline*>& open,
                         std::vector<CImportPolyline*>& chain);
    CImportPolyline* PickNextRun(std::vector<CImportPolyline*>& open, const CImportPoint& end);
    std::vector<CImportPolyline*> CollectRunsAt(std::vector<CImportPolyline*>& open,
                                                const CImportPoint& end);
    CImportPolyline* JoinChain(const std::vector<CImportPolyline*>& chain);

    CPoint m_ptCur{0, 0};
    int m_bKnifeDown = 0;
    std::vector<CPoint> m_lstPending;
    CImportPolyline* m_pPath = nullptr;
    std::vector<std::unique_ptr<CBuiltPiece>> m_lstPieces;
    double m_dUnit = 1.0;
    double m_dFileUnitsPerMm = 0.0;  // 3.937 after G70, 10 after G71, else 0
    int m_nDroppedPieces = 0;        // last pieces whose path gave no outline

private:
    class Cursor;

    bool read_word(Cursor& in, char letter);
    bool read_m_code(Cursor& in);
    bool read_xy(Cursor& in, CPoint& pt);
    bool new_piece(Cursor& in);
    void end_block();
    void add_path_point(CPoint pos, int knife);
    CBuiltPiece* current_piece() { return m_lstPieces.empty() ? nullptr : m_lstPieces.back().get(); }
    void RemoveMarkPoints();
    int ClosePiece();

    CImportArena m_arena;
    int m_nPieceNumber = 0;
};

namespace exchange {
// Marks corner points (m_nMark = 1) of an outline: the first point, and every
// point whose neighbours make an angle above 0 and below 135 degrees.
void MarkCorners(CImportPolyline& polyline);
bool IsCornerAngle(const CImportPoint& p, const CImportPoint& next, const CImportPoint& prev);
// Removes points closer than 6 units to their predecessor, keeping corners.
void DropNearDuplicates(CImportPolyline& polyline);
// Removes non-corner points within 3 units of the chord between corners.
void DropChordPoints(CImportPolyline& polyline);
bool IsNearSegment(CPoint a, CPoint b, double tolerance, CPoint p);
}  // namespace exchange
