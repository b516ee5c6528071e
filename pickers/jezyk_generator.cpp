// JezykGenerator and its exported form.
#include "pickers/jezyk_generator.hpp"

#include "engine/txt_engine.hpp"
#include "host/records.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::pickers {

void JezykGenerator() {
  host::Tables& tables = host::Tables::process();
  for (const std::string& language : engine::TXTENGINE().getLanguages()) {
    // The appended record becomes the current one, which is where set_field writes, so this order
    // matters. In a table without a field JEZYK the new records stay empty.
    host::RecAppend(true);
    tables.set_field("JEZYK", language);
  }
}

}  // namespace tlumacz::pickers

namespace tlumacz {

Value JEZYKGENERATOR() {
  pickers::JezykGenerator();
  return Nothing{};
}

}  // namespace tlumacz
