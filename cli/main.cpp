// The tlumacz command.
#include "cli/app.hpp"

// libgettextpo (0.21) never frees the msgctxt of a message; sanitizer builds
// should not fail on a leak in a library that is not ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libgettextpo.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

int main(int argc, char** argv) { return tlumacz::cli::run(argc, argv); }
