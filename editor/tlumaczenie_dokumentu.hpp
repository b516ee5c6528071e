// TlumaczenieDokumentu: the translation editor window, in which the user
// maintains the translations of one dictionary (a document of the store) into
// one language.
//
// From top to bottom the window shows a centred frame with the language and
// dictionary pickers, a browser with one row per phrase {phrase, translation,
// default translation} (texts in stored form, "^" for a carriage return) and
// a row of buttons: "Dodaj" (F2), "Tłumacz" (F4), "Usuń" (F8), with the status
// line "N fraz, M bez tłumaczenia, K tylko domyślne" right of them (the noun
// in its Polish plural form, host/plural.hpp; two lines where the text
// needs them). For a current row without a
// translation that the store can suggest one for (what the phrase is in the
// language's other documents), the status line goes on with
// "; Podpowiedź: <translation> (<documents>)", and Ctrl+Space in the F4
// phrase dialog puts that translation into its translation field (Ctrl+Enter
// there stores it and opens the next untranslated phrase's dialog); for a
// translated row it goes on with the faults of its translation
// (engine/checks.hpp), such as "; Brak ':' na końcu". Around that layout the
// window adds what a translator needs to find the work: after every reload
// the current row is the row of the phrase acted on; Ctrl+F finds a phrase
// (F3 the next one), Ctrl+Down or F6 goes to the next untranslated one,
// Ctrl+Shift+Down to the next one to review (a translation set by a tool,
// such as an applied suggestion; the status line says "Do przeglądu"), and
// Ctrl+Enter confirms the current one; Ctrl+Shift+F switches the rows shown
// (all, untranslated only, to review only, with a fault only), which the
// status line names; Shift+F4 shows the current row's texts whole in a
// window of their own; the browser has the focus when the window opens. The window is
// modeless: making it builds and shows it and returns at once; it lives in the
// event loop until the user closes it. It keeps no copy of the language or the
// dictionary: every operation asks the pickers when it runs. Used on the
// user-interface thread only.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/ui/screen.hpp"
#include "host/ui/window.hpp"
#include "host/value.hpp"
#include "tlumacz/checks.hpp"
#include "tlumacz/phrase_listing.hpp"
#include "tlumacz/suggestion.hpp"

namespace tlumacz::editor {

class TlumaczenieDokumentu : public ui::Plan {
 public:
  static constexpr std::string_view kClassName = "TlumaczenieDokumentu";
  // Runs the base's class initialiser, nothing else.
  static void initClass();
  std::string_view class_name() const override { return kClassName; }

 private:
  ui::PolePrzegladarki* oJezyk = nullptr;
  ui::PolePrzegladarki* oSlownik = nullptr;
  ui::Ramka* Zbiornik = nullptr;
  // The status line, a label in the button frame right of its buttons.
  ui::Napis* Stan = nullptr;
  // The texts of the window "Pełny tekst" while it is open (else null).
  std::array<ui::Ref<ui::PoleWielowierszowe>, 3> PelnyTekst;
  // The text last searched for (Ctrl+F), which F3 finds again.
  std::string Szukany;
  // The suggestions of each phrase of the rows that has any, best first,
  // by phrase; made with the rows.
  std::unordered_map<std::string, std::vector<Suggestion>> Podpowiedzi;
  // The candidate that Ctrl+Space last took in the change dialog, as the
  // status line names it ("; Podpowiedź 2 z 3: ..."), shown while that
  // dialog is open.
  std::string WybranyKandydat;
  ui::Ref<ui::OknoModalne> OknoKandydata;
  // The phrases of the rows whose translations are marked to review
  // (engine/review.hpp); made with the rows.
  std::unordered_set<std::string> DoPrzegladu;
  // The phrases of the rows that only the structure file gives (their
  // default translation "?" is a mark); made with the rows.
  std::unordered_set<std::string> ZeStruktury;
  bool zeStruktury(const PhraseRow& row) const;

 public:
  // Which rows the browser shows: all (in the listing's order), or only the
  // untranslated ones, those to review, those whose translation has a fault.
  enum class Filtr { wszystkie, bezTlumaczenia, doPrzegladu, zBledem };

 private:
  Filtr filtr = Filtr::wszystkie;

  // One change that this window stored: the phrase's entry in the language
  // file before and after it (nothing: no entry), for undo and redo.
  struct Zmiana {
    std::string jezyk;
    std::string slownik;
    std::string fraza;
    std::optional<std::string> przed;
    std::optional<std::string> po;
  };
  static constexpr std::size_t kCofniecia = 100;
  // The changes to undo, the last at the back (at most kCofniecia), and
  // those undone, to redo, the last undone at the back.
  std::deque<Zmiana> Cofanie;
  std::vector<Zmiana> Ponawianie;
  // Whether the row is one that the filter shows.
  bool pokazuje(const Value& row, const checks::CheckSettings& settings) const;

  // Reloads the rows from the engine for the current language and dictionary
  // (one placeholder row {"", "", ""} when either is empty or the engine has
  // no rows), with their suggestions, and shows them anew.
  void aktualizujPrzegladarke();

 public:
  // Records the translation of the phrase (both as given, in stored form)
  // under the current dictionary in the current language's file, then
  // reloads the rows. An empty phrase does nothing. A failed save is shown by
  // the engine as a failure message; the rows show what the engine holds.
  void ustawTlumaczenie(std::string_view phrase, std::string_view translation);
  // Removes the phrase's translation in the same way; an empty phrase does
  // nothing.
  void usunTlumaczenie(std::string_view phrase);

  // Ctrl+Z: takes back the last change that this window stored (a change,
  // an addition or a deletion; up to 100), writing the entry as it was
  // through the engine as every change is written (so what other processes
  // saved meanwhile is kept). When the file on disk no longer holds what
  // the change stored (another process changed the phrase since), it asks
  // first. A beep when there is nothing to take back.
  void cofnij();
  // Ctrl+Y: does the last change taken back again, in the same way.
  void ponow();

  // Builds and shows the window on parent (kept as given) and loads the
  // first rows. When the base cannot open the window nothing is made and
  // nothing is shown.
  void init(const Value& parent);

  // The commands. Each first asks for a language ("Proszę wybrać język") and
  // a dictionary ("Proszę wybrać słownik") and returns false when one is
  // missing. dodaj and zmienTlumaczenie open the phrase dialog (for a new
  // phrase, or for the phrase of the current row) without waiting for it and
  // return true; the dialog stores its result when its OK button is pressed.
  // usun asks whether the current row's translation is to be deleted and
  // deletes it on yes; it then returns nothing.
  bool dodaj();
  Value usun();
  bool zmienTlumaczenie();

  // Keeps the picker frame centred at the top of the drawing area (fractions
  // kept), then runs the base's layout and returns its result.
  Value drawingAreaResize(ui::Size old_size, ui::Size new_size) override;

  // With both a language and a dictionary chosen: sets the title
  // 'Tłumaczenie słownika "<dictionary>" na język <language>' and reloads the
  // rows; otherwise changes nothing.
  void zmianaJezyka();
  // The same as zmianaJezyka.
  void zmianaSlownika();

  // Makes the next row with an empty (or blanks-only) translation current,
  // wrapping round; with none, the current row stays, the backend beeps and
  // the result is false.
  bool nastepnyBezTlumaczenia();
  // After Ctrl+Enter stored a translation: the next untranslated row in its
  // own change dialog; with none a beep.
  void tlumaczNastepny();
  // The same for the next row whose translation is to review.
  void nastepnyDoPrzegladu();
  // Shows the rows of the next filter (all, untranslated, to review, with a
  // fault, all again) from the first; the status line names a filter other
  // than all ("Filtr: bez tłumaczenia").
  void nastepnyFiltr();
  Filtr biezacyFiltr() const { return filtr; }
  // Confirms the current row's translation: it is no longer to review. A
  // beep when it is not to review.
  void potwierdz();
  // Marks the translation to review when it is a candidate for the phrase
  // that only a similar phrase gives (no exact suggestion, nor the default
  // translation, is the same text).
  void oznaczPodobna(std::string_view phrase, std::string_view translation);

  // A translation that Ctrl+Space offers for a phrase, and where it comes
  // from, as the status line names it.
  struct Kandydat {
    std::string tlumaczenie;
    std::string skad;     // "Paragon", "Paragon; podobna fraza \"Uwaga\", 86%", ...
    bool podobna = false;  // only a similar phrase gives it
  };
  // The candidates for a phrase, in order: its suggestions from other
  // documents (exact first, then similar phrases, best first), then its
  // default translation; each text once.
  std::vector<Kandydat> kandydaci(const std::string& phrase,
                                  const std::string& default_translation) const;
  // Shows in the status line which candidate (number from 1, of count) was
  // taken, while the dialog is open.
  void pokazKandydata(const Kandydat& candidate, std::size_t number, std::size_t count,
                      ui::OknoModalne* dialog);
  // Opens the find dialog "Szukaj": as the person types, the current row
  // becomes the first row from it whose phrase, translation or default
  // translation holds the text (without regard to case or accents: "zolw"
  // finds "żółw"), and the dialog shows the number of such rows; "Dalej"
  // (Enter, F3) finds the next one, "Zamknij" (Escape) closes it.
  void szukaj();
  // Shift+F4: opens the window "Pełny tekst" with the current row's phrase,
  // translation and default translation whole, each in a read-only text of
  // several lines that wraps; it follows the current row (Up and Down in it
  // move the row); "Zamknij" (Enter, Escape) closes it.
  void pelnyTekst();
  // Finds the next row that holds the text last searched for (the find
  // dialog when nothing was searched for yet); a beep when none does.
  void szukajDalej();

  // The keys of the window: Ctrl+Down and F6, Ctrl+F, F3, Ctrl+Shift+Down,
  // Ctrl+Enter, Ctrl+Shift+F, Ctrl+Z, Ctrl+Y, Shift+F4.
  bool keyPressed(int key_code) override;
  // Keeps the picker frame, the buttons with the status line and one row.
  ui::Size minimumSize() const override;

 private:
  struct DialogShape;
  // The chosen language and dictionary, untrimmed ("" when none).
  std::string jezyk() const;
  std::string slownik() const;
  // The commands' two guards, in order; false (after the message) when one fails.
  bool wybrano() const;
  // Builds and shows the phrase dialog.
  void otworzOkno(const DialogShape& shape);
  // Sets (or, with nothing, removes) the phrase's entry of the current
  // language and dictionary, reloads the rows on the phrase, and keeps the
  // change for undo when the engine made it.
  void zmienWpis(std::string_view phrase, std::optional<std::string> translation);
  // Writes one end of a kept change (wanted) when the file on disk holds
  // the other (expected) or the person says so when asked (verb names what
  // is done: "cofnąć", "ponowić"); false when nothing was written.
  bool przywroc(const Zmiana& change, const std::optional<std::string>& expected,
                const std::optional<std::string>& wanted, std::string_view verb);
  // Writes the entry through the engine and shows the rows on the phrase.
  void zapiszWpis(std::string_view language, std::string_view dictionary, std::string_view phrase,
                  const std::optional<std::string>& translation);
  // After a reload: makes the row of the phrase current, else row fallback
  // (the row that took its place, or the last row).
  void wybierzFraze(std::string_view phrase, std::size_t fallback);
  // The status line's text, and showing it.
  std::string tekstStanu() const;
  // True when the translation may be stored: it has no fault, or it is the
  // one last warned of (kept in warned). Else shows the faults as a failure
  // message, keeps the translation in warned and gives false.
  bool przyjmij(std::string_view phrase, std::string_view translation, std::string& warned) const;
  // The faults of the translation, each as "; " and its Polish name.
  std::string bledy(std::string_view phrase, std::string_view translation) const;
  // The first suggestion for the phrase of the rows, or null.
  const Suggestion* podpowiedz(const std::string& phrase) const;
  // The default translation of a row ("" for a structure file's mark).
  std::string domyslne(const Value& row) const;
  // The status line's part naming the candidate taken, "" when none is.
  std::string tekstKandydata() const;
  void pokazStan();
  // Shows the current row's texts in the window "Pełny tekst", where it is open.
  void pokazPelnyTekst();
  // Places the status line in the button frame, as wide as the frame lets it.
  void polozStan();
  // The first row from row `from` on (wrapping) that holds the text; 0 for
  // none. And how many rows hold it.
  std::size_t znajdz(std::string_view text, std::size_t from) const;
  std::size_t trafienia(std::string_view text) const;
};

// The class function: the editor's class object, created, registered and
// initialised on the first call in the process. A window is made with
// TLUMACZENIEDOKUMENTU().new_(parent). Thread-safe.
ui::UiClass<TlumaczenieDokumentu>& TLUMACZENIEDOKUMENTU();

}  // namespace tlumacz::editor
