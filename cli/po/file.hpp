// GNU gettext's libgettextpo behind a small owner: reading a PO file with its
// errors turned into a CommandError, and writing one to bytes.
#pragma once

#include <gettext-po.h>

#include <string>

namespace tlumacz::cli {

// Owns a po_file_t; the messages reached through it live as long as it does.
class PoFile {
 public:
  // An empty file.
  PoFile();
  ~PoFile();
  PoFile(PoFile&& other) noexcept;
  PoFile(const PoFile&) = delete;
  PoFile& operator=(const PoFile&) = delete;
  PoFile& operator=(PoFile&&) = delete;

  // Reads the file ("-" is standard input). Throws CommandError(kFailure)
  // naming the file and the first problem when it cannot be read or does not
  // parse.
  static PoFile read(const std::string& path);

  po_file_t get() const { return file_; }
  // The whole file in PO syntax, as libgettextpo writes it. Throws
  // CommandError(kFailure) when the writer fails.
  std::string bytes() const;

 private:
  explicit PoFile(po_file_t file) : file_(file) {}
  po_file_t file_;
};

// Steps through the messages of one domain of a file.
class PoMessages {
 public:
  PoMessages(const PoFile& file, const char* domain);
  ~PoMessages();
  PoMessages(const PoMessages&) = delete;
  PoMessages& operator=(const PoMessages&) = delete;

  // The next message, or null at the end.
  po_message_t next();
  // Adds the message (which the file then owns) after the ones stepped over.
  void insert(po_message_t message);

 private:
  po_message_iterator_t iterator_;
};

}  // namespace tlumacz::cli
