// Opens the input as a marker file, and saves what opened. A damaged file
// must be refused with a message, never crash or allocate what its counts
// claim; a file that opened must save into one that opens again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/marker_doc.h"
#include "document/write_buffer.h"

namespace {

class QuietPrompt : public platform::Prompt {
public:
    platform::Answer message(int, std::string_view, platform::Buttons, platform::Icon) override {
        return platform::Answer::Ok;
    }
    std::optional<std::filesystem::path> open_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> save_file_name(const platform::FileRequest&) override { return {}; }
    std::optional<std::filesystem::path> folder_name(const platform::FileRequest&) override { return {}; }
    std::optional<int> choice(std::string_view, const std::vector<std::string>&, int) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietPrompt prompt;
    static CMarkerDoc doc(prompt);
    if (doc.ReadMarkerFile(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mkr", false)) {
        document::MemoryFile out;
        // Whatever opened must save into a file that opens again.
        if (doc.WriteMarkerToFile(out)) {
            static CMarkerDoc again(prompt);
            if (!again.ReadMarkerFile(out.take(), "saved.mkr", false))
                std::abort();
        }
    }
    return 0;
}
