#define _XOPEN_SOURCE 700
/* A host written in C opens the editor window through the shared library and
 * runs the event loop; on the headless backend, with no input to come, the
 * loop closes the window as a person leaving would, and returns. */
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tlumacz/tlumacz.h"

static int failures = 0;

static int remove_entry(const char* path, const struct stat* info, int flag, struct FTW* ftw) {
  (void)info;
  (void)flag;
  (void)ftw;
  return remove(path);
}

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL %s\n", what);
    ++failures;
  }
}

int main(void) {
  char dir[] = "/tmp/tlumacz-c-editor-XXXXXX";
  char path[512];
  struct stat info;

  if (!mkdtemp(dir)) return 2;
  /* No window of this test may reach a desktop the developer has open. */
  expect(tlumacz_select_window_backend(1) == 0, "the headless backend is chosen");
  tlumacz_set_public_variable("KatalogOsnowy", dir);

  tlumacz_event_loop(); /* no window: returns at once */
  expect(tlumacz_editor_open() == 1, "the editor opens");
  /* The first rows were loaded: the listing made the first language's file. */
  snprintf(path, sizeof path, "%s/Tlumaczenie/angielski.ini", dir);
  expect(stat(path, &info) == 0, "the editor loaded the rows of angielski");
  tlumacz_event_loop();
  expect(tlumacz_editor_open() == 1, "a second editor opens after the first closed");
  tlumacz_event_loop();

  nftw(dir, remove_entry, 8, FTW_DEPTH | FTW_PHYS);
  return failures ? 1 : 0;
}
