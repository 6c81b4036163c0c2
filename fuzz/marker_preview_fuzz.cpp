// Previews the input as a marker file and draws what it read: the preview
// must refuse damage silently, never crash or allocate what counts claim,
// and never touch the document it previews for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appcore/marker_app_settings.h"
#include "controls/core/marker_preview_draw.h"
#include "document/marker_doc.h"
#include "document/marker_preview.h"

namespace {

class QuietPrompt : public platform::Prompt {
public:
    platform::Answer message(int, std::string_view, platform::Buttons, platform::Icon) override {
        std::abort();  // the preview shows no message
    }
    std::optional<std::filesystem::path> open_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> save_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> folder_name(const platform::FileRequest&) override { return {}; }
    std::optional<int> choice(std::string_view, const std::vector<std::string>&, int) override { return {}; }
};

class NullOutput : public views::DrawOutput {
public:
    NullOutput() : DrawOutput(views::kOutputScreen) {}
    void move_to(CPoint) override {}
    void line_to(CPoint) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietPrompt prompt;
    static CMarkerDoc doc(prompt);
    static CMarkerAppSettings settings(appcore::SettingsFiles::in_folder("/nonexistent"));
    const CMarkerDef before = doc.m_def;
    CPreviewMarkerFile preview(doc);
    preview.SetPath("fuzz.mkr");
    preview.LoadPreviewImage(std::string(reinterpret_cast<const char*>(data), size));
    if (CMarker* m = preview.ShownMarker()) {
        (void)controls::PreviewFiguresLine(settings, *m);
        NullOutput out;
        const auto map = controls::PreviewMapping(controls::PreviewScale(64, m->m_def.m_width), CPoint(10, 20));
        controls::DrawPreviewMarker(out, map, settings, *m);
    }
    if (!(doc.m_def == before))
        std::abort();
    return 0;
}
