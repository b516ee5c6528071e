/* first_translation: times the first TXTTRANSLATE of a process, as a host
 * program that uses tlumacz.dll makes it, for the figures of the DLL under
 * Wine (see docs/performance.md).
 *   first_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE
 * Prints the microseconds that the first call took, from the DLL's first
 * call (setting KatalogOsnowy) to the translated text, and the text. */
#include <stdio.h>
#include <windows.h>

#include "tlumacz/tlumacz.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: first_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE\n");
    return 2;
  }
  LARGE_INTEGER frequency, started, ended;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  tlumacz_set_public_variable("KatalogOsnowy", argv[1]);
  tlumacz_free(TXTDOCUMENT(argv[3]));
  tlumacz_free(TXTLANGUAGE(argv[2]));
  char* text = TXTTRANSLATE(argv[4], TLUMACZ_SWITCH_ON, NULL, NULL);
  QueryPerformanceCounter(&ended);
  if (text == NULL) return 1;
  printf("%.0f us %s\n", 1e6 * (double)(ended.QuadPart - started.QuadPart) / (double)frequency.QuadPart, text);
  tlumacz_free(text);
  return 0;
}
