#pragma once
// State shared by the family readers while one style file is read. Internal
// to the library.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "model/style.h"
#include "styleio/byte_cursor.h"
#include "styleio/style_reader.h"

namespace styleio::detail {

// Auxiliary points have no type of their own in the files; they take this one.
inline constexpr int32_t kElemAidPoint = 256;

// A refusal with a message id, thrown below the entry point and turned into
// a Status there.
struct Refusal {
    int message_id = 0;
    std::string detail;
};

struct ReadContext {
    ReadContext(ByteCursor& cursor, CStyle& target, const ReadOptions& opts);

    ByteCursor& in;
    CStyle& style;
    const ReadOptions& options;
    int32_t version = 0;

    int sizes() const { return style.m_nSizes; }
    // Counts what the read builds from the file against the cursor's
    // allocation budget. Every size row and every per-size entry costs; a
    // file whose counts multiply into far more than its own length is refused
    // instead of exhausting memory.
    void charge(size_t cells);
    void charge_rows(size_t rows) { charge(rows * 64); }
    // A file-unit length for a preference in hundredths of a millimetre.
    int32_t pref_units(double hundredths) const;
    [[noreturn]] void damaged(const std::string& why) const;
};

// The header's geometry resolution: file units per millimetre, above 0.
int32_t read_resolution(ReadContext& ctx);
// Order number, style name, customer and fifth text, then (from version
// 116) one skipped text: the int-prefixed texts of design-and-grading and
// grading headers.
void read_int_texts(ReadContext& ctx);

// Shrinkage compensation, percent: 100 s / (100 - s); 0 where it has no
// meaning (100 percent or more).
double shrink_compensation(double percent);

// While a cut plan is being prepared only the plan's own fabric keeps its counts.
bool keeps_plan_counts(const ReadOptions& options, const std::string& fabric);

// Sizes the style to n sizes with names filled later; sets from the
// preference, second counts 0, empty stripe lists.
void init_sizes(ReadContext& ctx, int32_t n);

// One new empty list per size row in every per-size list of the piece.
void init_row_lists(CPttn& piece, int rows);

// A graded point with `rows` entries, all 0 but entry `row`.
CGradedItem per_row_item(ReadContext& ctx, int row, int32_t code, int32_t x, int32_t y);
// A new element of the type present only in `row`, its per-size lists sized.
std::unique_ptr<CPttnElement> row_element(ReadContext& ctx, int32_t type, int row);

// Two's-complement arithmetic on file values, which may be anything.
inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Rounded Euclidean distance, without integer overflow.
int32_t rounded_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The text font of a style file: height and width in file units.
LogFont read_log_font_fields(ByteCursor& in);

// The file's last-write time; false when the system gives none.
bool file_write_time(const std::filesystem::path& path, std::time_t& out);
// A moment as the seconds of its local date and time counted like UTC, the
// way the style keeps its file time.
int64_t local_seconds(std::time_t t);

}  // namespace styleio::detail
