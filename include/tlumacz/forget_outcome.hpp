// ForgetOutcome: what forgetting recorded phrases of a document in the
// structure file did. Texts are byte strings in the host character set.
#pragma once

#include <string>
#include <vector>

namespace tlumacz {

// The phrases removed, or why nothing was removed.
struct ForgetOutcome {
  std::vector<std::string> removed;
  // Phrases asked for that the document does not have.
  std::vector<std::string> missing;
  // Why the structure file could not be saved.
  std::string failure;
};

}  // namespace tlumacz
