/* save_translation: sets one translation through tlumacz.dll, one save of
 * the language file, as a host program's own save makes it; with
 * first_translation, for the figures of the first printout after a save
 * (see docs/performance.md).
 *   save_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE TRANSLATION
 * Prints the microseconds that the save took. */
#include <stdio.h>
#include <windows.h>

#include "tlumacz/tlumacz.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: save_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE TRANSLATION\n");
    return 2;
  }
  tlumacz_set_public_variable("KatalogOsnowy", argv[1]);
  const tlumacz_translation_change change = {argv[3], argv[4], argv[5]};
  LARGE_INTEGER frequency, started, ended;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  const int saved = tlumacz_engine_update_translations(argv[2], &change, 1);
  QueryPerformanceCounter(&ended);
  if (!saved) return 1;
  printf("%.0f us\n", 1e6 * (double)(ended.QuadPart - started.QuadPart) / (double)frequency.QuadPart);
  return 0;
}
