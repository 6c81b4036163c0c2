#pragma once
// Pieces laid edge to edge share stretches of outline; cutting each piece
// whole cuts those stretches twice. This pass first makes neighbouring
// outlines coincide where a piece stands off its neighbour with a small corner,
// then lets every piece but the one numbered 1 lift its knife along stretches an
// earlier piece already cuts, handing the notches there to that piece.
// Device units (0.1 mm).
#include <vector>

#include "output/cut_piece_record.h"

// One rectangle per piece, and the neighbours of the piece in hand.
class CPieceBoxTable {
public:
    void Fill(const std::vector<CCutPieceRecord>& pieces);
    // The path box: smallest and largest x and y of the points when the path
    // has more than two steps, else the empty rectangle.
    static CRect PathBox(const CCutPieceRecord& piece);
    // Pieces after `index` whose box meets its box widened by `margin`.
    void FindLater(int index, int margin);
    // Pieces before `index` whose box meets its box widened by `margin`.
    void FindEarlier(int index, int margin);

    std::vector<CRect> m_boxes;
    std::vector<int> m_later;
    std::vector<int> m_earlier;

private:
    bool meets(int other, const CRect& widened) const;
};

class CCommonEdgeOptimizer {
public:
    void Run(std::vector<CCutPieceRecord>& pieces, int tolerance, int min_lift);

    // The steps of the procedure, public for the tests.
    void AdoptCorners(CCutPieceRecord& r, CCutPieceRecord& s);
    void MarkSharedPoints(CCutPieceRecord& r, const CCutPieceRecord& s, const CRect& s_box, const CRect& r_box);
    void InsertCrossings(CCutPieceRecord& r, const CCutPieceRecord& s);
    void MarkSharedSegments(const CCutPieceRecord& r, const CCutPieceRecord& s);
    void LiftSharedRuns(CCutPieceRecord& r, int min_lift);
    bool ExtendShortCut(CCutPieceRecord& r, int g, std::vector<double>& lengths);
    void HandOverNotches(CCutPieceRecord& r, CCutPieceRecord& s);

    // Per step of the piece being lifted: 0, or -n on the outline of piece n.
    std::vector<int> m_mark;
    // Per segment (step k to k + 1): 1 cut, 0 move, -n shared with piece n.
    std::vector<int> m_state;
    // Per step: the neighbour's segment (or step) it lies on.
    std::vector<int> m_foot;

private:
    void insert_step(CCutPieceRecord& r, int at, CPoint p, int mark, int state, int foot);
    CPieceBoxTable m_table;
};

// The driver's entry at the end of a page; the tolerance is always taken as 2.
void OptimizeCommonEdges(std::vector<CCutPieceRecord>& pieces, int tolerance, int min_lift);
