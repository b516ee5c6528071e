// What a language file holds for one phrase of one document: as this process
// has it (the file cache), and as the file on disk holds it now (read
// afresh, so that what other processes saved since is seen). The editor's
// undo compares the two ends of a change with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tlumacz::engine {

// The phrase's translation in the document (trimmed) of the language's
// file as this process has it; nothing when the file has no entry for the
// phrase or the language has no file.
std::optional<std::string> held_translation(std::string_view language, std::string_view document,
                                            std::string_view phrase);
// The same as the file on disk holds it now.
std::optional<std::string> translation_on_disk(std::string_view language, std::string_view document,
                                               std::string_view phrase);

}  // namespace tlumacz::engine
