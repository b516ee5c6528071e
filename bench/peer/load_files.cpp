// The peer of `status`: a fresh process that loads each store file named on
// its command line once, as the engine loads a store file (keys and values
// untrimmed), and lets it go before the next, so that it is measured the way
// the command is, start-up, fresh memory and exit included.
// Usage: load_files FILE...
#include <cstdio>

#include "host/ini_file.hpp"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    tlumacz::host::IniFile file;
    file.trim = false;
    if (!file.load(argv[i])) {
      std::fprintf(stderr, "cannot load %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
