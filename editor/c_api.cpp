// The editor's part of the C interface: opening an editor window and running
// the event loop until every window is closed. No exception crosses it.
#include "editor/tlumaczenie_dokumentu.hpp"
#include "host/c_boundary.hpp"
#include "host/ui/backend_choice.hpp"
#include "host/ui/screen.hpp"
#include "pickers/table_fillers.hpp"
#include "tlumacz/tlumacz.h"

extern "C" {

int tlumacz_editor_open(void) {
  return tlumacz::host::guarded(
      [] {
        using tlumacz::editor::TLUMACZENIEDOKUMENTU;
        tlumacz::ui::select_backend(tlumacz::ui::BackendRequest::kAutomatic);
        // The pickers' tables are views of the store, filled as the lists open.
        tlumacz::pickers::install_table_fillers();
        tlumacz::ui::Window* window =
            TLUMACZENIEDOKUMENTU().new_(tlumacz::Value(tlumacz::Nothing{}));
        if (window->shown()) {
          // On screen its native window is made visible now, not on the first
          // turn of the host's loop, so a host that looks right after the
          // call finds it.
          tlumacz::ui::Screen::instance().backend().refresh();
          return 1;
        }
        // The base could not open it: it would only wait, empty, in the loop.
        window->destroy();
        tlumacz::ui::Screen::instance().collect();
        return 0;
      },
      0);
}

void tlumacz_event_loop(void) {
  tlumacz::host::guarded_void([] {
    tlumacz::ui::select_backend(tlumacz::ui::BackendRequest::kAutomatic);
    tlumacz::ui::EventLoopAll();
  });
}

}  // extern "C"
