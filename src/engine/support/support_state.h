#pragma once
// The support layer's state: where the engine's files go. Every debug file
// lies in a dated folder under a base directory, by default the per-user
// state folder ($XDG_STATE_HOME or ~/.local/state) followed by the program's
// file name:
//   <base>/Logs/qlk/DataDump/<YYYYMMDD>/debug_info/<stamped file name>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/support/log_channel.h"

namespace qlk {

enum env_name_field : int {
    env_name = 0,       // short module name
    env_name_path = 1,  // the module's place in the folder tree
    env_title = 2,
    env_title_path = 3,
    env_root = 4,       // base of everything; empty: the default base
};

enum env_dir_index : int {
    dir_debug,
    dir_internal,
    dir_logs,
    dir_user_logs,
    dir_debug_logs,
    dir_data_dump,
    dir_memory_dump,
    dir_shared,
    dir_count
};

enum env_cache_index : int {
    cache_logs_base,
    cache_shared,
    cache_data_dump,
    cache_memory_dump,
    cache_count = 6
};

struct support_env_t {
    std::string names[4];
    std::string root;
    std::vector<std::string> dir_names;
    std::filesystem::path cached[cache_count];
    std::vector<std::string> arguments;  // the process command line
    const support_env_t* injected_from = nullptr;
    mutable std::mutex lock;  // names and cached paths
};

void env_init(support_env_t& env);
void env_release(support_env_t& env);
void env_set_name(support_env_t& env, env_name_field field, std::string_view text);
std::string env_get_name(const support_env_t& env, env_name_field field);
// Takes over another module's root, folder names and place in the tree;
// false when an environment was taken over before.
bool env_inject(support_env_t& env, const support_env_t& other);
void env_clear_cached_paths(support_env_t& env);

struct path_request_t {
    std::filesystem::path base;           // empty: the default base
    std::vector<std::string> components;  // at most three
    std::string file_name;                // one plain name, or empty
    bool make_directories = false;
    bool open = false;
    bool truncate = false;  // open emptying the file instead of appending
    std::filesystem::path result;
    int open_result = 0;    // 1 opened, 2 created
};

// Composes (and with the flags creates) the path; on failure the result is
// empty and the answer false. A component or file name that could step out
// of its folder ("..", a separator) fails the request.
bool path_build(path_request_t& request);
// Mode 'a', 'r' or 'w' (first letter counts): 0 failed, 1 opened, 2 created.
int open_or_create_file(const std::filesystem::path& path, std::string_view mode);
// <user state folder>/<program file name>, created; empty when unusable.
std::filesystem::path default_base_dir();

// <base>/Logs/<name path>/, created; empty on failure.
std::filesystem::path env_logs_dir(support_env_t& env);
// <base>/Logs/[<name path>/]<last>/ cached in slot `cache`.
std::filesystem::path env_cached_dir(support_env_t& env, env_cache_index cache,
                                     std::string_view last, bool with_name_path);

struct support_state_t {
    uint32_t version = 0;
    uint32_t sequence = 0;
    uint32_t mode = 0;
    int32_t start_count = 0;
    mutable std::mutex lock;
    support_env_t env;
    log_config_t log;
};

inline constexpr uint32_t support_state_version = 6;

int support_start(support_state_t& state);  // 1 on the first start
int support_stop(support_state_t& state);   // 1 when the last start was matched
// The process-wide state and the engine's own one.
support_state_t& process_support_state();
support_state_t& engine_support_state();
// Library attach and detach: both states, the engine's named "qlk".
void engine_support_attach();
void engine_support_detach();
// The check and copy behind _clib_inject_: 0 other version, 1 otherwise
// (state taken over only when the sequence is below ours and the mode equal).
int support_inject(support_state_t& own, const support_state_t& other);

// <dump folder of the entry's kind>/<YYYYMMDD>/[<other's name>/], created.
// The entry must be on unless `even_when_off`.
std::filesystem::path dump_dir_path(log_channel_t& entry, const support_env_t* other,
                                    bool even_when_off = false);
// The data-dump folder, the sub-folders and the file name, all created: the
// file exists (empty) afterwards. Empty on failure.
std::filesystem::path dump_file_path(log_config_t& config, std::initializer_list<std::string_view> sub_dirs,
                                     std::string_view file_name);
// The engine's debug-information file of that name (debug_info under the
// dated data-dump folder), created empty; empty when it cannot be made.
std::filesystem::path debug_file_path(std::string_view file_name);

}  // namespace qlk
