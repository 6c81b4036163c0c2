#pragma once
// One marker of the document: the lay of one fabric. Owns its styles and the
// pieces placed on it and on its buffer marker. Lengths are hundredths of a
// millimetre.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/marker_def.h"
#include "geometry/rect.h"
#include "model/fabric_repeat.h"
#include "model/pttn.h"
#include "model/style.h"
#include "model/text_item.h"

// The fabric picture as the file keeps it: the bitmap information header (with
// its colour table) and the pixel rows, both unconverted. The UI builds the
// image from them.
struct FabricPicture {
    std::string info;
    std::string pixels;

    bool IsEmpty() const { return info.empty() && pixels.empty(); }
    friend bool operator==(const FabricPicture&, const FabricPicture&) = default;
};

// Guide lines, texts, print breaks and rectangles drawn over a marker.
struct MarkerAnnotations {
    std::vector<int32_t> guide_x;   // vertical guide lines
    std::vector<int32_t> guide_y;   // horizontal guide lines
    std::vector<int32_t> locked_y;  // positions of locked horizontal lines
    std::vector<int32_t> locked_x;  // positions of locked vertical lines
    std::vector<CTextItem> texts;   // anchors in marker coordinates; m_angle is a reserved value here
    std::vector<int32_t> break_positions;  // single-page printing starts a new strip here
    std::vector<int32_t> break_gaps;       // parallel to break_positions
    std::vector<CRect> rects;

    friend bool operator==(const MarkerAnnotations&, const MarkerAnnotations&) = default;
};

// What the document copies out of the active marker and back into it.
struct MarkerFigures {
    int32_t picture_mode = 0;  // 0 none, 1 tiled on the marker, 2 shown in the pieces
    int32_t picture_x = 0;     // origin of the tiling
    int32_t picture_y = 0;
    int32_t tile_height = 5000;
    int32_t tile_width = 5000;
    double utilisation = 0.0;  // percent
    int32_t used_length = 0;   // right edge of the placed pieces
    int32_t left_edge = 0;
    int32_t bottom_edge = 0;
    int32_t length_at_save = 0;
    int32_t stripe_on = 0;
    double stripe_angle_x = 0.0;  // degrees, lines repeated in x
    double stripe_angle_y = 0.0;
    double stripe_x = 0.0;        // grid start
    double stripe_y = 0.0;
    double stripe_repeat_x = 10000.0;
    double stripe_repeat_y = 10000.0;
    double reserved = 0.0;        // carried by the file, no other use

    // The stripe settings as the matching reads them: the lines repeated in x
    // are the vertical stripes (angle beta), those repeated in y the
    // horizontal ones (angle alpha).
    FabricRepeat GetFabricRepeat() const {
        return {stripe_on, stripe_angle_x, stripe_angle_y, stripe_x, stripe_y, stripe_repeat_x, stripe_repeat_y};
    }

    friend bool operator==(const MarkerFigures&, const MarkerFigures&) = default;
};

class CMarker {
public:
    using PttnList = std::vector<std::unique_ptr<CPttn>>;

    CMarker() = default;
    virtual ~CMarker();
    CMarker(const CMarker&) = delete;
    CMarker& operator=(const CMarker&) = delete;

    std::string m_name;  // the fabric's name
    std::vector<std::unique_ptr<CStyle>> m_styles;
    // Declared after the styles, so copies go first and never reach a freed
    // style piece when they unlink themselves.
    PttnList m_placed;
    PttnList m_buffer;
    CMarkerDef m_def;
    FabricPicture m_picture;
    MarkerFigures m_figures;
    MarkerAnnotations m_annotations;
};
