// An editor window over a sample store in a temporary directory, on the
// headless backend, with the driver that acts as the user.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/headless.hpp"

namespace tlumacz::editor::testing {

using Rows = std::vector<std::vector<std::string>>;

// The store (CP852):
//   angielski.ini         [Faktura] Razem=Total, Dwie^linie=Two^lines
//   niemiecki.ini         [Faktura] Razem=Summe
//   Bazowe/angielski.ini  [Faktura] Sprzedawca=Seller
//   Struktura.ini         [Faktura] Uwagi; [Paragon] Suma
class EditorTest : public ::testing::Test {
 protected:
  EditorTest();
  ~EditorTest() override;

  // Opens an editor window as the host does; null when none was opened.
  TlumaczenieDokumentu* open_editor();

  ui::PolePrzegladarki& language_picker() const;
  ui::PolePrzegladarki& dictionary_picker() const;
  ui::Przegladarka& browser() const;
  // The rows as the browser holds them.
  Rows rows() const;
  // The button of that caption (UTF-8) on the window on top.
  ui::PrzyciskZIkona& button(std::string_view caption) const;
  // The phrase dialog, when one is open.
  ui::OknoModalne* dialog() const;
  // The dialog's text fields: 1 the phrase, 2 the translation.
  ui::PoleTekstowe& dialog_field(int n) const;

  std::string store_file(std::string_view relative) const;
  void write_store(std::string_view relative, std::string_view content) const;
  std::string read_store(std::string_view relative) const;
  // The failure messages and questions shown since the last call, as UTF-8.
  std::vector<std::string> messages();

  host::testing::TempDir dir;
  ui::Driver driver;
  TlumaczenieDokumentu* editor = nullptr;
};

// A text of the library's host character set as UTF-8, and back.
std::string utf8(std::string_view host_text);
std::string host(std::string_view utf8_text);

}  // namespace tlumacz::editor::testing
