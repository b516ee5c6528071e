/*
 * Sets up a small translation store in a temporary directory, opens the editor over it, and gives
 * the tests lookups that act on the live windows. The constructor resets the process-wide class
 * registry and tables and writes the store before a test can open an editor, because opening reads
 * it. The lookups search afresh on each call and hold nothing, so they follow dialogs that open
 * and close. Those that return a reference throw when the control is missing, while dialog()
 * returns null, so that tests can check that none is open.
 */
#include "editor/tests/editor_fixture.hpp"

#include <stdexcept>

#include "host/charset.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/records.hpp"
#include "host/ui/screen.hpp"
#include "pickers/table_fillers.hpp"

namespace tlumacz::editor::testing {

std::string utf8(std::string_view host_text) {
  std::string out;
  EXPECT_TRUE(host::to_utf8(host_text, out)) << host_text;
  return out;
}

std::string host(std::string_view utf8_text) { return host::literal(utf8_text); }

EditorTest::EditorTest() {
  // The registry and the tables outlive a test, so both are reset first, and the fillers are
  // installed only after the tables have been reset.
  host::ClassRegistry::process().reset_for_testing();
  host::Tables::process().reset_for_testing();
  pickers::install_table_fillers();
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  // Makes the nested directory before the files are written, as one of them goes into Bazowe.
  host::testing::make_native_dir(dir.file("Tlumaczenie/Bazowe"));
  // \xa9 is ę in CP852, so the key reads Język. The "z" after it is no hex digit, so this literal
  // needs no split.
  write_store("angielski.ini",
              "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n"
              "[Faktura]\r\nRazem=Total\r\nDwie^linie=Two^lines\r\n");
  write_store("niemiecki.ini",
              "[Ustawienia]\r\nJ\xa9zyk=niemiecki\r\n\r\n[Faktura]\r\nRazem=Summe\r\n");
  write_store("Bazowe/angielski.ini", "[Faktura]\r\nSprzedawca=Seller\r\n");
  write_store("Struktura.ini", "[Faktura]\r\nUwagi=?\r\n\r\n[Paragon]\r\nSuma=?\r\n");
}

EditorTest::~EditorTest() {
  // The windows go before the registry is reset, while the classes they were made from are still
  // registered.
  ui::Screen::instance().close_all();
  host::ClassRegistry::process().reset_for_testing();
}

TlumaczenieDokumentu* EditorTest::open_editor() {
  // The pointer is not cleared when the window is destroyed, so a test that closes the editor must
  // not use it afterwards.
  editor = TLUMACZENIEDOKUMENTU().new_(Value(host::Nothing{}));
  return editor;
}

ui::PolePrzegladarki& EditorTest::language_picker() const {
  auto* picker = dynamic_cast<ui::PolePrzegladarki*>(driver.find("PoleJezyka", {}, 1, editor));
  if (!picker) throw std::logic_error("no language picker");
  return *picker;
}

ui::PolePrzegladarki& EditorTest::dictionary_picker() const {
  auto* picker = dynamic_cast<ui::PolePrzegladarki*>(
      driver.find("PoleSlownikaTlumaczenia", {}, 1, editor));
  if (!picker) throw std::logic_error("no dictionary picker");
  return *picker;
}

// The editor's own browser, on the drawing area (the pickers have theirs).
ui::Przegladarka& EditorTest::browser() const {
  for (const auto& control : editor->controls()) {
    auto* found = dynamic_cast<ui::Przegladarka*>(control.get());
    if (found && !found->parent()) return *found;
  }
  throw std::logic_error("no browser");
}

Rows EditorTest::rows() const {
  Rows out;
  for (const Value& row : browser().aArray) {
    std::vector<std::string> texts;
    for (const Value& text : row.array()) texts.push_back(text.text());
    out.push_back(std::move(texts));
  }
  return out;
}

ui::PrzyciskZIkona& EditorTest::button(std::string_view caption) const {
  auto* found = driver.find<ui::PrzyciskZIkona>(host::literal(caption));
  if (!found) throw std::logic_error("no button " + std::string(caption));
  return *found;
}

ui::OknoModalne* EditorTest::dialog() const {
  // Takes the first modal window on the screen, which is enough because the editor opens one
  // phrase dialog at a time.
  for (ui::Window* window : ui::Screen::instance().windows()) {
    if (auto* modal = dynamic_cast<ui::OknoModalne*>(window)) return modal;
  }
  return nullptr;
}

ui::PoleTekstowe& EditorTest::dialog_field(int n) const {
  auto* field = driver.find<ui::PoleTekstowe>({}, n, dialog());
  if (!field) throw std::logic_error("no dialog field");
  return *field;
}

std::string EditorTest::store_file(std::string_view relative) const {
  return dir.file("Tlumaczenie/" + std::string(relative));
}

void EditorTest::write_store(std::string_view relative, std::string_view content) const {
  host::testing::write_native(store_file(relative), content);
}

std::string EditorTest::read_store(std::string_view relative) const {
  return host::testing::read_native(store_file(relative));
}

std::vector<std::string> EditorTest::messages() {
  std::vector<std::string> out;
  // Taking the messages also empties the driver's list, so tests call this once just to discard
  // earlier ones.
  for (const ui::ShownMessage& m : driver.take_messages()) {
    const char* kind = m.kind == ui::ShownMessage::Kind::kFailure    ? "failure: "
                       : m.kind == ui::ShownMessage::Kind::kQuestion ? "question: "
                                                                      : "notice: ";
    out.push_back(kind + utf8(m.text));
  }
  return out;
}

}  // namespace tlumacz::editor::testing
