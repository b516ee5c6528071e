/*
 * Checks that failures, questions and notices reach whichever sink is installed, and that the
 * small text and file helpers treat empty or missing input as ordinary cases. A CapturedMessages
 * becomes the sink when it is constructed, so it has to exist before the first message is raised;
 * its lists are read afterwards.
 */
#include "host/messages.hpp"

#include <gtest/gtest.h>

#include "host/text_and_file_helpers.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

TEST(MessagesTest, SinkReceivesEveryKindAndAnswersQuestions) {
  testing::CapturedMessages captured;
  captured.answers = {true};
  Niepowodzenie("failed");
  EXPECT_TRUE(Pytanie("first?"));
  EXPECT_FALSE(Pytanie("second?"));  // no answer queued: no
  PowiadomienieZMozliwosciaUkrycia("heading", "body");
  EXPECT_EQ(captured.failures, std::vector<std::string>{"failed"});
  EXPECT_EQ(captured.questions, (std::vector<std::string>{"first?", "second?"}));
  ASSERT_EQ(captured.notices.size(), 1u);
  EXPECT_EQ(captured.notices[0].heading, "heading");
  EXPECT_EQ(captured.notices[0].message, "body");
}

TEST(MessagesTest, InstalledSinkIsRestoredAfterwards) {
  MessageSink* before = &message_sink();
  {
    // The inner block ends the capture's life before the last check, since its destruction is what
    // puts the earlier sink back.
    testing::CapturedMessages captured;
    EXPECT_EQ(&message_sink(), &captured);
  }
  EXPECT_EQ(&message_sink(), before);
}

TEST(HelpersTest, AJoinPutsTheSeparatorBetweenNeighboursOnly) {
  EXPECT_EQ(AJoin({}, ", "), "");
  EXPECT_EQ(AJoin({"a"}, ", "), "a");
  // An empty part still counts as a neighbour, so three parts give two separators side by side.
  EXPECT_EQ(AJoin({"a", "", "c"}, ", "), "a, , c");
}

TEST(HelpersTest, StartsWithIsExact) {
  EXPECT_TRUE(StartsWith("!x", "!"));
  EXPECT_TRUE(StartsWith("!", "!"));
  EXPECT_FALSE(StartsWith(" !x", "!"));
  EXPECT_FALSE(StartsWith("", "!"));
}

TEST(HelpersTest, RemoveFileRemovesAnExistingFileAndIgnoresAMissingOne) {
  testing::TempDir dir;
  testing::write_native(dir.file("a.ini"), "x");
  RemoveFile(dir.file("a.ini"));
  EXPECT_FALSE(testing::native_exists(dir.file("a.ini")));
  RemoveFile(dir.file("a.ini"));  // no file: nothing happens
}

}  // namespace
}  // namespace tlumacz::host
