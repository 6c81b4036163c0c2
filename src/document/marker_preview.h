#pragma once
// What the marker open dialogs show of a file without opening it: the file's
// markers read into a set of the preview's own. Reading never touches the
// document's markers, definition or nesting parameters; only the previewed
// marker index, CMarkerDoc::m_preview_index, is shared with the document.
// Qt-free: the dialogs and the reference marker window draw from here, and
// the drop handler loads a preview with no window at all.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "document/marker_set.h"

class CMarkerDoc;

class CPreviewMarkerFile {
public:
    explicit CPreviewMarkerFile(CMarkerDoc& doc) : m_doc(doc) {}

    CMarkerDoc& Doc() { return m_doc; }
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }
    const std::filesystem::path& Path() const { return m_path; }

    // Empties the set and reads the file named by the path. True when the
    // file was read, and when it could not be opened at all (nothing shown);
    // false for an empty path, a refused file or a body that fails to read.
    // The last file read is kept: the same path, size and time are not read
    // again.
    bool LoadPreview();

    // The same from a file image in memory (the drop handler's and the
    // fuzzer's way in); nothing is cached.
    bool LoadPreviewImage(std::string image);

    const CMarkerSet& Markers() const { return m_set; }
    CMarkerSet& Markers() { return m_set; }
    int Version() const { return m_set.m_version; }
    // The marker to show: from version 2.00 the document's preview index,
    // forced to 0 when out of range; the first marker of older files; none
    // for an empty set.
    CMarker* ShownMarker();
    int ShownIndex();
    // The chooser's pick, kept in the document for the next preview.
    void SetPreviewIndex(int index);
    // Names for the chooser, in set order.
    std::vector<std::string> MarkerNames() const;
    void Clear();

    int m_show = 1;  // 1: the preview is on

private:
    struct CacheKey {
        std::filesystem::path path;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };

    bool read_image(std::string image);

    CMarkerDoc& m_doc;
    std::filesystem::path m_path;
    CMarkerSet m_set;
    std::optional<CacheKey> m_cached;  // the file the set holds
    bool m_cached_result = false;
    int32_t m_cached_active = -1;      // the file's active marker index
};

namespace document {

// The body of a file of one marker (versions 1.11 to 1.99), appended to
// `set` as one marker without a name. False when the data end early or a
// count does not fit the bytes left.
bool ReadSingleMarkerBody(CReadBuffer& in, CMarkerSet& set);

}  // namespace document
