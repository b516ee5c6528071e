/* A host written in C that asks for the printout language through the shared
 * library and makes no choice of window backend itself, so the library shows
 * the dialog on screen where there is a display. Prints the result and
 * DrukarkaJezykWydruku. Usage: c_host_on_screen CORE_DIRECTORY */
#include <stdio.h>

#include "tlumacz/tlumacz.h"

int main(int argc, char** argv) {
  char* chosen;
  int result;
  if (argc != 2) return 2;
  tlumacz_set_public_variable("KatalogOsnowy", argv[1]);
  tlumacz_set_public_variable("DrukarkaJezykWydruku", "niemiecki");
  result = TXTSELECTLANGUAGE();
  chosen = tlumacz_public_variable("DrukarkaJezykWydruku");
  printf("%d %s\n", result, chosen ? chosen : "(none)");
  tlumacz_free(chosen);
  return 0;
}
