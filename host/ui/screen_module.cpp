// The on-screen backend of a build with one: a module loaded at run time,
// so that a process that shows no window on screen does not load the toolkit
// and the libraries of the display.
//
// The module lies beside the object that holds this code: beside
// libtlumacz.so, or, for the command, beside the command in the build tree
// and in the library directory of an installed tree. Its undefined symbols
// bind to this object's window layer (host/module_visible.hpp); a
// libtlumacz.so that its host loaded with local symbols is made global first
// so that they can.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/ui/backend_choice.hpp"

extern "C" {
using OpenScreenBackend = tlumacz::ui::Backend* (*)(std::string*) noexcept;
}

namespace tlumacz::ui {
namespace {

// The directory of the object that holds this function, "" when unknown.
std::string own_directory() {
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(&own_directory), &info, reinterpret_cast<void**>(&map),
               RTLD_DL_LINKMAP) ||
      !map) {
    return "";
  }
  std::string path;
  if (map->l_name && *map->l_name) {
    // A shared library: its symbols go global, so that the module binds to them.
    dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_GLOBAL);
    char* real = realpath(map->l_name, nullptr);
    if (real) {
      path = real;
      std::free(real);
    }
  } else {
    // The program itself.
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0) path.assign(buffer, static_cast<size_t>(length));
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::unique_ptr<Backend> make_screen_backend(std::string& why_not) {
  const std::string directory = own_directory();
  if (directory.empty()) {
    why_not = "the on-screen backend " TLUMACZ_SCREEN_MODULE
              " cannot be found: the directory of this program is unknown";
    return nullptr;
  }
  const std::vector<std::string> places = {
      directory + "/" TLUMACZ_SCREEN_MODULE,
      directory + "/" TLUMACZ_SCREEN_MODULE_FROM_BIN "/" TLUMACZ_SCREEN_MODULE};
  void* module = nullptr;
  std::string error;
  for (const std::string& place : places) {
    if (access(place.c_str(), F_OK) != 0) continue;
    // Never closed: the backend's code runs until the process ends.
    module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    const char* cause = dlerror();
    error = cause ? cause : place;
  }
  if (!module) {
    why_not = error.empty() ? "the on-screen backend " TLUMACZ_SCREEN_MODULE " is not found in " +
                                  directory + " nor in " +
                                  std::filesystem::path(places[1]).parent_path().lexically_normal().string()
                            : "the on-screen backend cannot be loaded: " + error;
    return nullptr;
  }
  auto open = reinterpret_cast<OpenScreenBackend>(dlsym(module, "tlumacz_open_screen_backend"));
  if (!open) {
    why_not = "the on-screen backend " TLUMACZ_SCREEN_MODULE " has no entry point";
    return nullptr;
  }
  return std::unique_ptr<Backend>(open(&why_not));
}

}  // namespace tlumacz::ui
