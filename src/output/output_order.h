#pragma once
// The order in which the pieces of a marker go to the plotter or cutter: the
// marker is swept in bands along x from the head's start corner, and each band
// in vertical strips, so the knife travels little between pieces and never
// passes over a piece that is still to be cut.
#include <array>
#include <vector>

#include "geometry/point.h"
#include "geometry/rect.h"

namespace output {

// One piece to be ordered. Marker units.
struct COrderRecord {
    std::vector<CPoint> points;  // the outline
    CRect rect;                  // its rectangle
    int start_index = 0;         // the knife's start point on the outline; negative: not ready
    int output_order = 0;        // written by the ordering, 1-based
};

}  // namespace output

class CPointSetProcessor {
public:
    // Small-piece limits: length * k, width * k, area * k * k.
    CPointSetProcessor(double k, double length, double width, double area);
    // The limits as they are: length, width, area.
    explicit CPointSetProcessor(const std::array<double, 3>& limits);

    // head: 0 from the left sweeping +x starting at the bottom, 1 from the
    // right, 2 and 3 likewise from the top; anything else assigns no order.
    // `band` is the band width along x.
    void Run(std::vector<output::COrderRecord>& records, int band, int small_first, int head);

    static double PolygonArea(const std::vector<CPoint>& points);

private:
    struct Item {
        CPoint entry;
        int record = 0;
        CRect rect;
        bool taken = false;
    };

    CPoint OrderBand(std::vector<output::COrderRecord>& records, const std::vector<int>& band, CPoint current,
                     int done, int strip, bool forward, const CRect& band_rect) const;
    CPoint OrderBandSmallFirst(std::vector<output::COrderRecord>& records, std::vector<int> band, CPoint current,
                               int done, int strip, bool forward, const CRect& band_rect) const;
    static std::vector<int> OrderInStrips(std::vector<Item>& items, CPoint start, int strip, bool forward,
                                          const CRect& band_rect);
    static void ChainStrip(std::vector<Item>& items, const std::vector<int>& strip, CPoint& current, bool forward,
                           const CRect& band_rect, std::vector<int>& order);
    static bool IsClearAbove(const std::vector<Item>& items, int index, bool forward);
    static bool IsClearBelow(const std::vector<Item>& items, int index, bool forward);

    double m_length_limit;
    double m_width_limit;
    double m_area_limit;
};

// Orders the records for output; any negative start index leaves them as they are.
void ProcessPointSets(const std::array<double, 3>& weights, std::vector<output::COrderRecord>& records, int band,
                      int small_first, int mode);

class COutputOrderer {
public:
    // Weights: scale * second, scale * first, scale^2 * third (length, width and
    // area limits of a small piece). A cutting device passes the largest int
    // as the band width and its units per millimetre as the scale.
    void Run(std::vector<output::COrderRecord>& records, int band, int mode, double scale, double first,
             double second, double third, int small_first) const;
};
