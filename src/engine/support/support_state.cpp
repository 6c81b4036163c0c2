#include "engine/support/support_state.h"

#include <fstream>
#include <iterator>

#include "engine/support/files.h"
#include "engine/support/text.h"

namespace qlk {
namespace fs = std::filesystem;
namespace {

const char* const default_dir_names[dir_count] = {"Debug",     "Internal", "Logs",       "UserLogs",
                                                  "DebugLogs", "DataDump", "MemoryDump", "Shared"};

std::vector<std::string> read_command_line() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return args;
}

// A name that stays one folder entry: not empty, not "." or "..", no separator.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Components may hold a place in the tree ("a/b" after an injection), but
// never a step out of it.
bool is_safe_component(std::string_view component) {
    if (component.empty() || component.front() == '/')
        return false;
    size_t start = 0;
    while (start <= component.size()) {
        const size_t end = component.find('/', start);
        const std::string_view part =
            component.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty() && !is_plain_name(part))
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string date_component() {
    time_stamp_t now;
    get_time_stamp(now);
    std::string out;
    append_date(out, now, "");
    return out;
}

std::string dir_name(const support_env_t& env, env_dir_index index) {
    std::lock_guard guard(env.lock);
    return static_cast<size_t>(index) < env.dir_names.size() ? env.dir_names[index]
                                                               : default_dir_names[index];
}

fs::path dump_file_path_impl(log_config_t& config, std::initializer_list<std::string_view> sub_dirs,
                             std::string_view file_name, bool even_when_off) {
    const fs::path dir = dump_dir_path(config.data_dump, nullptr, even_when_off);
    if (dir.empty() || sub_dirs.size() > 3)
        return {};
    path_request_t request;
    request.base = dir;
    for (std::string_view d : sub_dirs)
        request.components.emplace_back(d);
    request.file_name = std::string(file_name);
    request.make_directories = true;
    request.open = true;
    request.truncate = true;
    return path_build(request) ? request.result : fs::path();
}

}  // namespace

void env_init(support_env_t& env) {
    std::lock_guard guard(env.lock);
    for (auto& n : env.names)
        n.clear();
    env.root.clear();
    env.dir_names.assign(std::begin(default_dir_names), std::end(default_dir_names));
    for (auto& c : env.cached)
        c.clear();
    env.arguments = read_command_line();
    env.injected_from = nullptr;
}

void env_release(support_env_t& env) {
    std::lock_guard guard(env.lock);
    for (auto& n : env.names)
        n.clear();
    env.root.clear();
    env.dir_names.clear();
    for (auto& c : env.cached)
        c.clear();
    env.arguments.clear();
    env.injected_from = nullptr;
}

void env_clear_cached_paths(support_env_t& env) {
    for (auto& c : env.cached)
        c.clear();
}

void env_set_name(support_env_t& env, env_name_field field, std::string_view text) {
    std::lock_guard guard(env.lock);
    if (field == env_root) {
        env.root = std::string(text);
        if (!env.root.empty() && env.root.back() != '/')
            env.root += '/';
    } else {
        env.names[field] = std::string(text);
    }
    env_clear_cached_paths(env);
}

std::string env_get_name(const support_env_t& env, env_name_field field) {
    std::lock_guard guard(env.lock);
    return field == env_root ? env.root : env.names[field];
}

bool env_inject(support_env_t& env, const support_env_t& other) {
    if (&env == &other) {
        std::lock_guard guard(env.lock);
        if (env.injected_from)
            return false;
        env.injected_from = &other;
        env_clear_cached_paths(env);
        return true;
    }
    std::scoped_lock guard(env.lock, other.lock);
    if (env.injected_from)
        return false;
    env.injected_from = &other;
    env.root = other.root;
    env.dir_names = other.dir_names;
    for (env_name_field f : {env_name_path, env_title_path}) {
        const std::string& theirs = other.names[f];
        if (!theirs.empty())
            env.names[f] = theirs + "/" + env.names[f];
    }
    env_clear_cached_paths(env);
    return true;
}

fs::path default_base_dir() {
    const fs::path state = user_state_dir();
    if (state.empty())
        return {};
    std::string program = get_program_file_name();
    if (!is_plain_name(program))
        program = "qlk";
    const fs::path base = state / program;
    return make_dirs(base) && dir_is_writable(base) ? base : fs::path();
}

int open_or_create_file(const fs::path& path, std::string_view mode) {
    if (mode.empty())
        return 0;
    const bool existed = file_exists(path);
    const char letter = mode.front();
    if (letter == 'r') {
        std::FILE* f = std::fopen(path.c_str(), "r");
        if (!f)
            return 0;
        std::fclose(f);
        return 1;
    }
    if (letter == 'a') {
        std::FILE* f = std::fopen(path.c_str(), "a");
        if (!f && !existed && make_dirs(path.parent_path()))
            f = std::fopen(path.c_str(), "a");
        if (!f)
            return 0;
        std::fclose(f);
        return existed ? 1 : 2;
    }
    if (letter == 'w')
        return create_empty_file(path) ? 1 : 0;
    return 0;
}

bool path_build(path_request_t& request) {
    request.result.clear();
    request.open_result = 0;
    fs::path out = request.base.empty() ? default_base_dir() : request.base;
    bool ok = !out.empty() && request.components.size() <= 3;
    for (const std::string& c : request.components) {
        if (!ok)
            break;
        if (c.empty())
            continue;
        ok = is_safe_component(c);
        out /= c;
    }
    ok = ok && (!request.make_directories || make_dirs(out));
    if (ok && !request.file_name.empty()) {
        ok = is_plain_name(request.file_name);
        out /= request.file_name;
        if (ok && request.open) {
            request.open_result = open_or_create_file(out, request.truncate ? "w" : "a");
            ok = request.open_result != 0;
        }
    }
    if (ok)
        request.result = out;
    return ok;
}

fs::path env_cached_dir(support_env_t& env, env_cache_index cache, std::string_view last,
                        bool with_name_path) {
    path_request_t request;
    {
        std::lock_guard guard(env.lock);
        if (!env.cached[cache].empty())
            return env.cached[cache];
        request.base = env.root.empty() ? fs::path() : fs::path(env.root);
        request.components.push_back(env.dir_names.size() > dir_logs ? env.dir_names[dir_logs]
                                                                     : default_dir_names[dir_logs]);
        if (with_name_path) {
            if (env.names[env_name_path].empty())
                return {};
            request.components.push_back(env.names[env_name_path]);
        }
        if (!last.empty())
            request.components.emplace_back(last);
    }
    request.make_directories = true;
    if (!path_build(request))
        return {};
    std::lock_guard guard(env.lock);
    env.cached[cache] = request.result;
    return request.result;
}

fs::path env_logs_dir(support_env_t& env) { return env_cached_dir(env, cache_logs_base, {}, true); }

fs::path dump_dir_path(log_channel_t& entry, const support_env_t* other, bool even_when_off) {
    if ((entry.level <= 0 && !even_when_off) || !entry.env)
        return {};
    support_env_t& env = *entry.env;
    fs::path dir;
    switch (entry.kind) {
    case log_kind_data_dump:
        dir = env_cached_dir(env, cache_data_dump, dir_name(env, dir_data_dump), true);
        break;
    case log_kind_memory_dump:
        dir = env_cached_dir(env, cache_memory_dump, dir_name(env, dir_memory_dump), true);
        break;
    case log_kind_shared:
        dir = env_cached_dir(env, cache_shared, dir_name(env, dir_shared), false);
        break;
    default:
        return {};
    }
    if (dir.empty())
        return {};
    path_request_t request;
    request.base = dir;
    request.components.push_back(date_component());
    if (other && other != &env &&
        env_get_name(*other, env_name_path) != env_get_name(env, env_name_path)) {
        const std::string other_name = env_get_name(*other, env_name);
        if (other_name.empty())
            return {};
        request.components.push_back(other_name);
    }
    request.make_directories = true;
    return path_build(request) ? request.result : fs::path();
}

fs::path dump_file_path(log_config_t& config, std::initializer_list<std::string_view> sub_dirs,
                        std::string_view file_name) {
    return dump_file_path_impl(config, sub_dirs, file_name, false);
}

fs::path debug_file_path(std::string_view file_name) {
    support_state_t& state = engine_support_state();
    if (state.start_count <= 0)
        return {};
    // The data-dump entry counts as on for this call only.
    return dump_file_path_impl(state.log, {"debug_info"}, file_name, true);
}

int support_start(support_state_t& state) {
    std::lock_guard guard(state.lock);
    const bool first = state.start_count == 0;
    if (first) {
        state.version = support_state_version;
        state.sequence = ~0u;
        state.mode = 0;
        env_init(state.env);
        for (env_name_field f : {env_name, env_name_path, env_title, env_title_path})
            env_set_name(state.env, f, "clib");
        log_config_init(state.log, &state.env);
    }
    ++state.start_count;
    return first ? 1 : 0;
}

int support_stop(support_state_t& state) {
    std::lock_guard guard(state.lock);
    if (state.start_count <= 0 || --state.start_count > 0)
        return 0;
    for (log_channel_t* c : {&state.log.user, &state.log.trace, &state.log.debug, &state.log.data_dump,
                             &state.log.memory_dump, &state.log.shared})
        log_channel_release(*c);
    env_release(state.env);
    return 1;
}

support_state_t& process_support_state() {
    static support_state_t state;
    return state;
}

support_state_t& engine_support_state() {
    static support_state_t state;
    return state;
}

void engine_support_attach() {
    support_start(process_support_state());
    support_state_t& own = engine_support_state();
    if (support_start(own) == 1) {
        env_set_name(own.env, env_name, "qlk");
        env_set_name(own.env, env_name_path, "qlk");
        env_set_name(own.env, env_title, "nesting library");
        env_set_name(own.env, env_title_path, "nesting library");
    }
}

void engine_support_detach() {
    support_stop(engine_support_state());
    support_stop(process_support_state());
}

int support_inject(support_state_t& own, const support_state_t& other) {
    if (other.version != support_state_version)
        return 0;
    if (&other == &own || other.sequence >= own.sequence || other.mode != own.mode)
        return 1;
    std::scoped_lock guard(own.lock, other.lock);
    {
        std::scoped_lock names(own.env.lock, other.env.lock);
        for (int f = 0; f < 4; ++f)
            own.env.names[f] = other.env.names[f];
        own.env.root = other.env.root;
        own.env.dir_names = other.env.dir_names;
        env_clear_cached_paths(own.env);
    }
    log_channel_copy_settings(own.log.user, other.log.user);
    log_channel_copy_settings(own.log.trace, other.log.trace);
    log_channel_copy_settings(own.log.debug, other.log.debug);
    log_channel_copy_settings(own.log.data_dump, other.log.data_dump);
    log_channel_copy_settings(own.log.memory_dump, other.log.memory_dump);
    log_channel_copy_settings(own.log.shared, other.log.shared);
    return 1;
}

}  // namespace qlk
