#pragma once
// Asks before a missing output folder is created.
#include <filesystem>

#include "platform/prompt.h"

namespace appcore {

// 0 the folder exists or was created; 1 the path is not a usable folder path
// (empty or relative); 2 it cannot be created; 3 the user declined to create
// it. 1 and 2 are shown (messages 20344, 20345) before they are returned.
int EnsureFolderExists(const std::filesystem::path& path, platform::Prompt& prompt);

}  // namespace appcore
