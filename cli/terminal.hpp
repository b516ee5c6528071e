// The terminal side of the tlumacz command: exit statuses, the errors that
// end a command, conversion between the terminal's UTF-8 and the host
// character set, writing to standard output, and the message sink that shows
// the library's messages and questions on standard error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/messages.hpp"

namespace tlumacz::cli {

// Exit statuses of the command.
enum ExitStatus : int {
  kSuccess = 0,
  kFailure = 1,  // the library reported a failure, or the work could not be done
  kUsage = 2,    // the command line is wrong
  // print printed its output, but the library reported a failure meanwhile:
  // the missing phrases were not recorded in the store
  kNotRecorded = 3,
};

// Ends a command: main prints "tlumacz: " + what() and exits with status().
class CommandError : public std::runtime_error {
 public:
  CommandError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus status() const { return status_; }

 private:
  ExitStatus status_;
};

// A UTF-8 text in the host character set. Throws CommandError(status) that
// names what ("--language", "TEXT") and the character the host set cannot
// hold, or the offset of invalid UTF-8.
std::string to_host(std::string_view utf8, std::string_view what, ExitStatus status = kUsage);
// Why the UTF-8 text cannot be written in the host character set, in the
// command's language: the offset of invalid UTF-8, or the first character
// the host set cannot hold.
std::string conversion_failure(std::string_view utf8);
// A host text in UTF-8. A text that cannot be read in the host set (invalid
// UTF-8 in a UTF-8 store) is returned as it is.
std::string to_terminal(std::string_view host_text);
// A host text in UTF-8 as one field of a line of tab-separated fields: a
// tab, line feed, carriage return or backslash is written \t, \n, \r, \\.
std::string tab_field(std::string_view host_text);
// A host path (such as store::storeRoot() gives, "\" between its parts) as
// the machine names it, in UTF-8: the path a user can paste into a shell.
std::string shown_path(std::string_view host_path);
// The text between double quotes, for messages.
std::string in_quotes(std::string_view text);

// The whole content of the file, or of standard input for "-". Throws
// CommandError(kFailure) naming the file and the cause when it cannot be read.
std::string read_input(const std::string& path);

// Replaces the file with bytes, atomically: a failed write leaves the old
// file as it was. A device, a FIFO or a terminal is written, never replaced,
// and a symbolic link is followed to its target. Throws
// CommandError(kFailure) naming the file and the cause.
void write_file(const std::string& path, std::string_view bytes);

// Writes "tlumacz: ", the message (UTF-8) and a line feed to standard error:
// what a command tells its user beside its output.
void report(std::string_view message);

// True when standard input is a terminal, where a person can answer.
bool stdin_is_terminal();
// Asks the question (UTF-8) on standard error and reads the answer from
// standard input: true for "t", "tak", "y" or "yes" (in any case).
bool ask_on_terminal(std::string_view question);

// Writes bytes to standard output; throws CommandError(kFailure) when the
// output cannot be written.
void write_out(std::string_view bytes);
// Flushes standard output; throws CommandError(kFailure) on a write error.
void finish_output();

// Shows the library's messages on standard error in UTF-8, with CRLF line
// breaks as LF: failures as "tlumacz: message", notices as the heading line
// followed by the message and a line of the command's own that says how to
// add translations from the command line. A question is asked on the terminal when standard
// input is one ("t"/"tak"/"y"/"yes" is yes) and answered no otherwise.
// Installs itself for its lifetime.
class TerminalMessages final : public host::MessageSink {
 public:
  TerminalMessages();
  ~TerminalMessages() override;
  TerminalMessages(const TerminalMessages&) = delete;
  TerminalMessages& operator=(const TerminalMessages&) = delete;

  void failure(std::string_view message) override;
  bool question(std::string_view question) override;
  void notice(std::string_view heading, std::string_view message) override;

  // Failure messages shown so far.
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
  host::MessageSink* previous_;
};

}  // namespace tlumacz::cli
