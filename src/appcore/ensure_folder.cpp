#include "appcore/ensure_folder.h"

#include <system_error>

#include "appcore/text_util.h"
#include "platform/string_table.h"

namespace appcore {
namespace {

constexpr int kMsgAskCreate = 20343;
constexpr int kMsgInvalidPath = 20344;
constexpr int kMsgCannotCreate = 20345;

platform::Answer show(platform::Prompt& prompt, int id, const std::filesystem::path& path, platform::Buttons buttons,
                      platform::Icon icon) {
    return prompt.message(id, replace_all(platform::strings().get(id), "%s", path.string()), buttons, icon);
}

int report(platform::Prompt& prompt, int result, const std::filesystem::path& path) {
    show(prompt, result == 1 ? kMsgInvalidPath : kMsgCannotCreate, path, platform::Buttons::Ok,
         platform::Icon::Warning);
    return result;
}

}  // namespace

int EnsureFolderExists(const std::filesystem::path& path, platform::Prompt& prompt) {
    if (path.empty() || !path.is_absolute())
        return report(prompt, 1, path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return 0;
    if (std::filesystem::exists(path, ec))
        return report(prompt, 2, path);
    if (show(prompt, kMsgAskCreate, path, platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return 3;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path, ec))
        return report(prompt, 2, path);
    return 0;
}

}  // namespace appcore
