// Translation batches and the missing-phrase notice.
#include "engine/txt_engine.hpp"

#include "host/charset.hpp"
#include "host/text_and_file_helpers.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

// Drops the phrases noted earlier, so the notice in endTranslation names only those noted since
// this call.
void TxtEngine::beginTranslation() {
  aNotTranslated.reset();
  recording_failed_at_.reset();
  in_batch_ = true;
}

void TxtEngine::endTranslation() {
  in_batch_ = false;
  // Comes before the early return below, so the flush runs even when there is no notice to show.
  flushStructure();
  if (host::is_empty(cLanguage) || aNotTranslated.empty()) return;
  std::string message = host::literal("Nie odnaleziono tłumaczenia na język ");
  message += cLanguage;
  message += host::literal(" dla następujących fraz: ");
  message += "\r\n";
  message += host::AJoin(aNotTranslated.phrases(), ", ");
  message += "\r\n\r\n";
  message += host::literal("Tłumaczenie możesz dodać w Administracja\\Tłumaczenie");
  host::PowiadomienieZMozliwosciaUkrycia(host::literal("Nie odnaleziono tłumaczenia"), message);
  // With the list emptied, another call with no new missing phrases returns early instead of
  // repeating the notice.
  aNotTranslated.reset();
}

}  // namespace tlumacz::engine
