#include "styleio/style_reader.h"

#include <chrono>
#include <ctime>
#include <new>

#include "platform/files.h"
#include "styleio/family_readers.h"

namespace styleio {

namespace {

// File name, date and size of the style file, one per line.
std::string file_information(const std::filesystem::path& path, size_t bytes) {
    std::string info = path.filename().string();
    std::time_t t = 0;
    if (!path.empty() && detail::file_write_time(path, t)) {
        std::tm local{};
        char text[32];
        if (localtime_r(&t, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local))
            info += std::string("\r\n") + text;
    }
    info += "\r\n" + std::to_string(bytes) + " bytes";
    return info;
}

bool is_letter_magic(int32_t m) {
    return m == kMagicVXSE || m == kMagicVXGE || m == kMagicVXAE || m == kMagicVXAF;
}

}  // namespace

Result<std::unique_ptr<CStyle>> read_style_bytes(std::string_view bytes, const std::filesystem::path& path,
                                                 const ReadOptions& options) {
    auto style = std::make_unique<CStyle>();
    ByteCursor cursor(bytes);
    detail::ReadContext ctx(cursor, *style, options);
    try {
        style->m_nMagic = cursor.i32();
        const int32_t m = style->m_nMagic;
        if (is_letter_magic(m))
            detail::ReadLetterFormat(ctx, path);
        else if (m == kMagicVXFE)
            detail::ReadFormulaFormat(ctx, path);
        else if (m == kMagicDesignB || m == kMagicDesignE)
            detail::ReadDesignGradingFormat(ctx);
        else if (m == kMagicGrading || m == kMagicGradingUnsaved)
            detail::ReadGradingFormat(ctx);
        else
            return Status::error(kMsgNotStyleFile, path.string());
    } catch (const detail::Refusal& refusal) {
        return Status::error(refusal.message_id, refusal.detail);
    } catch (const ReadPastEnd& e) {
        return Status::error(kMsgIncomplete, e.what());
    } catch (const std::bad_alloc&) {
        return Status::error(kMsgIncomplete, "out of memory");
    }
    style->m_strInfo = file_information(path, bytes.size());
    return style;
}

Result<std::unique_ptr<CStyle>> read_style_file(const std::filesystem::path& path, const ReadOptions& options) {
    auto bytes = platform::read_file(path);
    if (!bytes)
        return bytes.status();
    return read_style_bytes(*bytes, path, options);
}

bool is_consistent(const CStyle& style) {
    const size_t sizes = static_cast<size_t>(style.m_nSizes);
    if (style.m_arSizeNames.size() != sizes || style.m_arSets.size() != sizes)
        return false;
    for (const auto& piece : style.m_plstPttns) {
        if (piece->RowCount() != style.m_nSizes || piece->m_arOutline.size() != sizes || piece->m_pStyle != &style)
            return false;
        if (!piece->m_pSourcePttn || piece->m_pSourcePttn->RowCount() != piece->RowCount())
            return false;
        for (const auto& e : piece->m_listElements) {
            if (e->m_arInSize.size() < sizes)
                return false;
        }
    }
    return true;
}

void init_for_import(CStyle& style, const std::vector<std::string>& size_names) {
    style.InitForImport(size_names);
    style.m_nMagic = 0;
    style.m_version = 100;
    style.m_header_h = 1;
    style.m_nStyleId = -1;
    style.m_style_id_value = -1;
    style.m_modified_time = detail::local_seconds(std::time(nullptr));
    style.m_nResolution = 100;
    for (int slot = 0; slot <= 4; ++slot)
        style.TextSlot(slot).clear();
    std::fill(style.m_arSets.begin(), style.m_arSets.end(), 1);
    std::fill(style.m_arReverseSets.begin(), style.m_arReverseSets.end(), 0);
    style.m_arStripeMarks.clear();
    style.m_arStripeGroups.clear();
    style.m_arStripeMarks.resize(size_names.size());
    style.m_arStripeGroups.resize(size_names.size());
}

}  // namespace styleio
