#pragma once
// Readers of the style files of the design and grading systems: the
// letter-magic family ("VXSE", "VXGE", "VXAE", "VXAF", "VXAP"), formula files
// ("VXFE"), design-and-grading files (0xB5686E9D, 0xE5686E9D) and grading
// files (0xAAAAAAAA; 0x55555555 is refused). The program only reads them.
//
// A read either gives a complete style, finished (grain lines along +x, rows
// at the origin, outlines counter-clockwise with y up, companion geometry
// built), or a Status with the string id of the message to show and no style.
// Piece geometry stays in file units; the style's m_nResolution says how many
// make a millimetre.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/style.h"
#include "platform/result.h"

namespace styleio {

// A four-letter magic as the files store it: first letter in the top byte.
constexpr int32_t letter_magic(const char (&s)[5]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(s[3])));
}
inline constexpr int32_t kMagicVXSE = letter_magic("VXSE");
inline constexpr int32_t kMagicVXGE = letter_magic("VXGE");
inline constexpr int32_t kMagicVXAE = letter_magic("VXAE");
inline constexpr int32_t kMagicVXAF = letter_magic("VXAF");
inline constexpr int32_t kMagicVXAP = letter_magic("VXAP");
inline constexpr int32_t kMagicVXFE = letter_magic("VXFE");
inline constexpr int32_t kMagicDesignB = static_cast<int32_t>(0xB5686E9Du);
inline constexpr int32_t kMagicDesignE = static_cast<int32_t>(0xE5686E9Du);
inline constexpr int32_t kMagicGrading = static_cast<int32_t>(0xAAAAAAAAu);
inline constexpr int32_t kMagicGradingUnsaved = 0x55555555;

// Message ids a read can fail with.
inline constexpr int kMsgCannotOpen = 20099;      // letter-magic version 200 or later
inline constexpr int kMsgNotStyleFile = 8005;     // detail: the path, for the "%s"; also an unknown magic
inline constexpr int kMsgIncomplete = 20412;      // no end mark; also any file that ends early or is damaged
inline constexpr int kMsgBadSectionMark = 20413;
inline constexpr int kMsgGradingUnsaved = 20153;
// A letter-magic piece without fabric records fails with id 0 and the
// detail "No set of pieces!", the text the design system itself shows.

struct PresetSize {
    std::string name;
    int32_t sets = 0;
};

// What a read takes from outside the file: preferences (lengths in
// hundredths of a millimetre), the production plan of the main frame and
// the caller's preset size order.
struct ReadOptions {
    int32_t init_size_count = 1;        // sets per size without a preset order
    // Letter-magic files only: when not empty, a size takes the sets of the
    // first entry of its exact name, 0 when none.
    std::vector<PresetSize> preset_size_order;
    bool add_counts_to_description = false;
    bool load_last_buffer = false;      // every side of every row gets last_buffer
    double last_buffer = 0.0;
    bool symmetric_cut = false;         // symmetric pieces are cut symmetrically
    bool read_pictures = false;
    double button_radius = 400.0;
    double notch_length = 800.0;
    double notch_width = 300.0;
    // Production cut plan of the main frame: -1 none, 0 being prepared, 1 processed.
    // While 0, counts of fabrics other than plan_fabric are read as 0.
    int32_t plan_state = -1;
    std::string plan_fabric;
    bool stamp_file_time = false;       // the production database is in use and connected
};

// The preferences from the application's settings (or anything with its
// "Other" and "Preferences" sections); the plan stays "none".
template <class Settings>
ReadOptions options_from_settings(const Settings& settings) {
    ReadOptions o;
    o.init_size_count = settings.Other.InitSizeCount;
    const auto& p = settings.Preferences;
    o.add_counts_to_description = p.AddPieceNumToComment != 0;
    o.load_last_buffer = p.LoadBuffer != 0;
    o.last_buffer = p.LoadPttnBuffer;
    o.symmetric_cut = p.bSymmetricPttnToSymmetricCutterOnReading != 0;
    o.read_pictures = p.ReadBMPData != 0;
    o.button_radius = p.ButtonRadius;
    o.notch_length = p.NotchLength;
    o.notch_width = p.NotchWidth;
    return o;
}

// Reads a style file held in memory (a style kept in the production database
// has no path; `path` is then empty and only names the file in messages).
Result<std::unique_ptr<CStyle>> read_style_bytes(std::string_view bytes, const std::filesystem::path& path,
                                                 const ReadOptions& options);
// Reads a style file; a file that cannot be opened gives its error with id 0.
Result<std::unique_ptr<CStyle>> read_style_file(const std::filesystem::path& path, const ReadOptions& options);

// The header and sizes of a style built from an imported drawing: magic 0,
// version 100, H 1, ids -1, resolution 100, texts 0-4 empty, one set per
// size, the file time now, one empty stripe-mark and stripe-group list per size.
void init_for_import(CStyle& style, const std::vector<std::string>& size_names);

// What every style a read gives holds: size lists of m_nSizes entries, every
// piece with one size row and one outline (maybe empty) per size, and its
// companion geometry in step. For tests and fuzzing.
bool is_consistent(const CStyle& style);

// Cuts the notches of every piece into its row outlines (also used when a
// marker is re-linked to an updated style file).
void CutNotchesIntoOutlines(CStyle& style);

// Stores the file's last-write time (local time) in the style; false, and the
// style unchanged, when the file has none to give.
bool StampFileTime(CStyle& style, const std::filesystem::path& path);

}  // namespace styleio
