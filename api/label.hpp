// The label rule of TXTTRANSLATE, which the engine keeps (engine/label.hpp).
#pragma once

#include "engine/label.hpp"

namespace tlumacz::api {

using engine::label_suffix_start;

}  // namespace tlumacz::api
