// The shared library is made of the tlumacz_api archive; this file only gives
// the target a source of its own.
#include "tlumacz/tlumacz.h"
