// The rule that finds the user's folders, and the user's cache in use.
#include "host/user_cache.hpp"

#include <atomic>
#include <filesystem>

namespace tlumacz::host {
namespace {

struct FolderRule {
  const char* xdg_variable;
  const char* under_home;      // the XDG default, below $HOME
  const char* under_app_data;  // below the local application data folder
};

const FolderRule& rule_of(UserFolderKind kind) {
  static constexpr FolderRule kCache{"XDG_CACHE_HOME", "/.cache/tlumacz", "\\tlumacz\\cache"};
  static constexpr FolderRule kState{"XDG_STATE_HOME", "/.local/state/tlumacz", "\\tlumacz"};
  return kind == UserFolderKind::cache ? kCache : kState;
}

bool is_absolute(const std::string& utf8) {
  return !utf8.empty() &&
         std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).is_absolute();
}

std::atomic<UserCache*> installed{nullptr};

// Never destroyed, so that it outlives every static object that may use it.
UserCache& native_user_cache() {
  static UserCache* const native = platform::make_user_cache().release();
  return *native;
}

}  // namespace

UserFolder user_folder(UserFolderKind kind) {
  const FolderRule& rule = rule_of(kind);
  if (std::string xdg = platform::environment_variable(rule.xdg_variable); is_absolute(xdg)) {
    return {xdg + "/tlumacz", '/'};
  }
  if (std::string app_data = platform::application_data_folder(); is_absolute(app_data)) {
    return {app_data + rule.under_app_data, '\\'};
  }
  if (std::string home = platform::environment_variable("HOME"); is_absolute(home)) {
    return {home + rule.under_home, '/'};
  }
  return {};
}

UserCache& user_cache() {
  UserCache* cache = installed.load(std::memory_order_acquire);
  return cache ? *cache : native_user_cache();
}

UserCache* set_user_cache(UserCache* cache) {
  UserCache* previous = installed.exchange(cache, std::memory_order_acq_rel);
  return previous ? previous : &native_user_cache();
}

}  // namespace tlumacz::host
