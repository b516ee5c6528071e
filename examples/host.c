/* host.c: a host that prints a few texts of an invoice in a language of the
 * store, as the accounting application prints a document, through the C
 * interface of tlumacz.
 *   host CORE_DIRECTORY LANGUAGE   (the store is CORE_DIRECTORY/Tlumaczenie) */
#include <stdio.h>
#include <tlumacz/tlumacz.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: host CORE_DIRECTORY LANGUAGE\n");
    return 2;
  }
  /* Texts go in and come out in the host character set, which is also the
   * one of the store's files: CP852, as in the sample store, unless the host
   * calls tlumacz_set_charset("UTF-8") before its first text (a store in
   * UTF-8). So "Ilość:" is written here in CP852; in UTF-8 it would not be
   * found, and would be recorded as missing in garbled letters. */
  tlumacz_set_public_variable("KatalogOsnowy", argv[1]);

  /* Every text the library returns is the caller's, freed with tlumacz_free. */
  tlumacz_free(TXTDOCUMENT("Faktura"));
  tlumacz_free(TXTLANGUAGE(argv[2]));
  TXTBEGIN(); /* a printout begins: the phrases it misses are told at its end */
  const char* texts[] = {"Faktura VAT", "Ilo\x98\x86:", "Razem:", "Przelew", "Podpis odbiorcy:"};
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    char* text = TXTTRANSLATE(texts[i], TLUMACZ_SWITCH_ON, NULL, NULL);
    if (text == NULL) return 1;
    puts(text);
    tlumacz_free(text);
  }
  TXTEND(); /* the notice of the missing phrases: a window, or standard error */
  return 0;
}
