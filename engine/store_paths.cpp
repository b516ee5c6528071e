// Store paths are plain concatenations: the root joined with "/", everything
// after it with "\", exactly as the host builds them.
#include "engine/store_paths.hpp"

#include <algorithm>
#include <array>

#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/file_system.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

namespace {

// Builds the store's file paths as text and decides which roots and language names may be used in
// them. The path builders check nothing: they join whatever name they get, so a caller trims and
// vets it first, as StoreRoot::pathToLook does with is_safe_language_name. The root is rebuilt on
// each call, and the overloads that take one let a caller stay with the root it began with.
constexpr std::string_view kRootFolder = "/Tlumaczenie";

}  // namespace

std::string store_root() { return host::public_text("KatalogOsnowy") + std::string(kRootFolder); }

std::string store_root_refusal(std::string_view root) {
  // Cuts by length without comparing the text, so the root must end in kRootFolder:
  // "C:/Dane/Tlumaczenie" leaves "C:/Dane". The min keeps a shorter root from wrapping the
  // subtraction and leaves an empty core, which is refused.
  std::string_view core = root.substr(0, root.size() - std::min(root.size(), kRootFolder.size()));
  if (host::is_empty(core)) {
    return host::literal("Nie można użyć katalogu tłumaczeń: zmienna KatalogOsnowy jest pusta.");
  }
  if (host::file_system().is_absolute(core)) return {};
  return host::literal("Nie można użyć katalogu tłumaczeń: zmienna KatalogOsnowy (\"") + std::string(core) +
         host::literal("\") nie podaje ścieżki bezwzględnej.");
}

bool is_usable_store_root(std::string_view root) { return store_root_refusal(root).empty(); }

std::string structure_path() { return structure_path(store_root()); }

std::string structure_path(std::string_view root) { return std::string(root) + "\\Struktura.ini"; }

std::string language_path(std::string_view name) {
  return store_root() + "\\" + std::string(name) + ".ini";
}

std::string default_path(std::string_view name) {
  return store_root() + "\\Bazowe\\" + std::string(name) + ".ini";
}

std::string language_mask() { return store_root() + "\\*.ini"; }

std::string lock_path() { return lock_path(store_root()); }

std::string lock_path(std::string_view root) { return std::string(root) + "\\tlumacz.lock"; }

namespace {

bool has_forbidden_byte(std::string_view name) {
  constexpr std::string_view forbidden = "\\/:*?\"<>|";
  // Unsigned, since a signed char would make bytes from 0x80 up negative, hence below 0x20, and
  // refuse names with non-ASCII letters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// The host platform treats a device name as the device whatever extension
// follows it and whatever spaces end it.
bool is_reserved_device(std::string_view name) {
  // Cut at the first dot, so "NUL.tar.gz" gives "nul"; without a dot, npos keeps the whole name.
  std::string base = host::ascii_lower(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 6> plain = {"con", "prn", "aux", "nul",
                                                             "conin$", "conout$"};
  for (std::string_view device : plain) {
    if (base == device) return true;
  }
  // The size test comes first, so base[3] exists; "com1" matches, "com10" does not.
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '0' && base[3] <= '9';
}

}  // namespace

bool is_safe_language_name(std::string_view name) {
  if (name == "." || name == "..") return false;
  return !has_forbidden_byte(name) && !is_reserved_device(name);
}

bool is_structure_name(std::string_view name) {
  // The extension is added before comparing, so the file system judges whole file names.
  return host::file_system().same_name(std::string(host::trim(name)) + ".ini", "Struktura.ini");
}

bool is_language_name(std::string_view name) {
  return !name.empty() && is_safe_language_name(name) && !is_structure_name(name);
}

}  // namespace tlumacz::engine
