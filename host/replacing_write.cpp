// The order of a replacing write's steps, and the cleaning up after a
// failed one.
#include "host/replacing_write.hpp"

#include <utility>

namespace tlumacz::host {
namespace {

// Drives the steps of a replacing write in a fixed order and returns the first failure, except
// that a temporary file that cannot be named starts a second round with a named one. The steps
// first pass through the process-wide wrapper held here, if one is set.
ReplacingWriteWrapper& wrapper() {
  static ReplacingWriteWrapper installed;
  return installed;
}

Status write_temporary(ReplacingWrite& steps, std::string_view data, ReplaceOptions options,
                       bool unnamed) {
  if (Status created = steps.create_temporary(unnamed); !created) return created;
  if (Status written = steps.write(data); !written) return written;
  if (options.sync) return steps.flush();
  return {};
}

Status run_steps(ReplacingWrite& steps, std::string_view data, ReplaceOptions options) {
  if (Status written = write_temporary(steps, data, options, options.unnamed); !written) return written;
  if (!steps.name_temporary()) {
    steps.remove_temporary();
    // The data is written again in full, because the first temporary file was given up with its
    // content.
    if (Status written = write_temporary(steps, data, options, false); !written) return written;
  }
  if (Status closed = steps.close_temporary(); !closed) return closed;
  if (Status renamed = steps.rename_over(); !renamed) return renamed;
  if (options.sync) return steps.sync_after_rename();
  return {};
}

}  // namespace

Status replace_file(std::unique_ptr<ReplacingWrite> steps, std::string_view data,
                    ReplaceOptions options) {
  if (wrapper()) steps = wrapper()(std::move(steps));
  Status result = run_steps(*steps, data, options);
  // Runs after success too, where the renamed file is no longer a temporary one to remove.
  steps->remove_temporary();
  return result;
}

void set_replacing_write_wrapper(ReplacingWriteWrapper wrapper_of_steps) {
  wrapper() = std::move(wrapper_of_steps);
}

}  // namespace tlumacz::host
