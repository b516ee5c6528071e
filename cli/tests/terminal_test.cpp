// The terminal message sink, in process: what the library shows reaches
// standard error in UTF-8 and failures are counted for the exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/terminal.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"

namespace tlumacz::cli {
namespace {

TEST(CliTerminalMessages, ShowsMessagesAndCountsFailures) {
  TerminalMessages messages;
  ::testing::internal::CaptureStderr();
  host::PowiadomienieZMozliwosciaUkrycia(host::literal("Nagłówek"), "a\r\nb");
  host::Niepowodzenie(host::literal("Nie można zapisać"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Nagłówek\na\nb\ntlumacz: add the translations with 'tlumacz set' or 'tlumacz editor'\n"
            "tlumacz: Nie można zapisać\n");
  EXPECT_EQ(messages.failures(), 1);
}

TEST(CliTerminalMessages, QuestionIsAnsweredNoWithoutATerminal) {
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  TerminalMessages messages;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(host::Pytanie(host::literal("Czy usunąć?")));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tlumacz: Czy usunąć? [t/N] N\n");
}

}  // namespace
}  // namespace tlumacz::cli
