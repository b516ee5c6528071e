/* first_translation: times the first TXTTRANSLATE of a process, as a host
 * program that uses tlumacz.dll makes it, for the figures of the DLL under
 * Wine (see docs/performance.md).
 *   first_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE [FILE]
 * Prints the microseconds that the first call took, from the DLL's first
 * call (setting KatalogOsnowy) to the translated text, and the text; with
 * FILE, also how long before the first call FILE was last written. */
#include <stdio.h>
#include <windows.h>

#include "tlumacz/tlumacz.h"

/* Milliseconds from the last write of the file to now; -1 when unknown. */
static double age_ms(const char* file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file, GetFileExInfoStandard, &data)) return -1;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER written = {{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}};
  ULARGE_INTEGER current = {{now.dwLowDateTime, now.dwHighDateTime}};
  return (double)(current.QuadPart - written.QuadPart) / 1e4;
}

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    fprintf(stderr, "usage: first_translation CORE_DIRECTORY LANGUAGE DOCUMENT PHRASE [FILE]\n");
    return 2;
  }
  const double age = argc == 6 ? age_ms(argv[5]) : 0;
  LARGE_INTEGER frequency, started, ended;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  tlumacz_set_public_variable("KatalogOsnowy", argv[1]);
  tlumacz_free(TXTDOCUMENT(argv[3]));
  tlumacz_free(TXTLANGUAGE(argv[2]));
  char* text = TXTTRANSLATE(argv[4], TLUMACZ_SWITCH_ON, NULL, NULL);
  QueryPerformanceCounter(&ended);
  if (text == NULL) return 1;
  printf("%.0f us %s", 1e6 * (double)(ended.QuadPart - started.QuadPart) / (double)frequency.QuadPart, text);
  if (argc == 6) printf(" (%.0f ms after the file was written)", age);
  printf("\n");
  tlumacz_free(text);
  return 0;
}
