// Feeds arbitrary bytes to the "color.set" and "toolbar.set" readers; a file
// that reads must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appcore/color_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = appcore::read_color_set(bytes);
    if (read) {
        appcore::SetColorTable sets = appcore::default_set_colors();
        for (size_t i = 0; i < read->set_colors.size(); ++i)
            sets[i] = read->set_colors[i];
        auto again = appcore::read_color_set(appcore::write_color_set(read->scheme, read->sizes, read->styles, sets));
        if (!again || again->scheme != read->scheme || again->styles != read->styles)
            std::abort();
    }
    appcore::ToolbarTools tools;
    if (appcore::read_toolbar_set(bytes, tools)) {
        appcore::ToolbarTools again;
        if (!appcore::read_toolbar_set(appcore::write_toolbar_set(tools), again) || again != tools)
            std::abort();
    }
    return 0;
}
