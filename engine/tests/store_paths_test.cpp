/*
 * Checks how store paths are put together and which language names are accepted, without making a
 * store on disk. The path test compares plain strings built from one host variable; the others
 * feed lists of names to the predicates.
 */
#include "engine/store_paths.hpp"

#include <gtest/gtest.h>

#include "host/environment.hpp"

namespace tlumacz::engine {
namespace {

TEST(StorePathsTest, PathsAreConcatenatedAsTheHostBuildsThem) {
  host::set_public_variable("KatalogOsnowy", host::Value("C:\\Osnowa"));
  EXPECT_EQ(store_root(), "C:\\Osnowa/Tlumaczenie");
  EXPECT_EQ(structure_path(), "C:\\Osnowa/Tlumaczenie\\Struktura.ini");
  EXPECT_EQ(language_path("angielski"), "C:\\Osnowa/Tlumaczenie\\angielski.ini");
  EXPECT_EQ(default_path("angielski"), "C:\\Osnowa/Tlumaczenie\\Bazowe\\angielski.ini");
  // An empty name is not refused here; it simply leaves the bare extension.
  EXPECT_EQ(language_path(""), "C:\\Osnowa/Tlumaczenie\\.ini");
  EXPECT_EQ(language_mask(), "C:\\Osnowa/Tlumaczenie\\*.ini");
}

TEST(StorePathsTest, NamesThatWouldLeaveTheStoreAreRefused) {
  // A device name counts whatever its case and whatever follows the first dot, as in "nul.txt" and
  // "prn.x.y", and a trailing space does not hide it.
  const char* refused[] = {"..",     ".",       "..\\angielski", "a/b",   "a\\b",  "C:x",
                           "C:",     "a\tb",    "a\rb",          "a\nb",  "x\x7f", "con",
                           "CON",    "nul.txt", "Com1",          "LPT9",  "aux ",  "prn.x.y",
                           "CONIN$", "conout$"};
  for (const char* name : refused) EXPECT_FALSE(is_safe_language_name(name)) << name;
  // Near misses that must pass: dots inside a name, "com10" with two digits, "lpt" with none, and
  // a byte above 0x7f.
  const char* allowed[] = {"",       "angielski", "niemiecki (Austria)", "a..b", "console",
                           "com10",  "lpt",       "Struktura",           "x.y",  "\x88otewski"};
  for (const char* name : allowed) EXPECT_TRUE(is_safe_language_name(name)) << name;
}

TEST(StorePathsTest, StructureNameIgnoresCaseAndSpaces) {
  EXPECT_TRUE(is_structure_name("Struktura"));
  EXPECT_TRUE(is_structure_name("  STRUKTURA "));
  // The extension is added to the name, so this one would mean "Struktura.ini.ini", another file.
  EXPECT_FALSE(is_structure_name("Struktura.ini"));
  EXPECT_FALSE(is_structure_name("Strukturaa"));
}

}  // namespace
}  // namespace tlumacz::engine
