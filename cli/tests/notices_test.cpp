// tlumacz notices: the hidden notices of the state file listed, and shown
// again, the rest of the state file and the store left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

class NoticesTest : public CommandTest {
 protected:
  Outcome notices(const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"notices"};
    args.insert(args.end(), options.begin(), options.end());
    return tlumacz(args, "", {{"XDG_STATE_HOME", state.path()}});
  }
  void write_state(const std::string& content) {
    std::filesystem::create_directories(state.file("tlumacz"));
    std::ofstream(state.file("tlumacz/state.ini"), std::ios::binary) << content;
  }
  std::string read_state() const {
    std::ifstream in(state.file("tlumacz/state.ini"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  host::testing::TempDir state;
};

TEST_F(NoticesTest, ListsTheHiddenNoticesAndShowsThemAgain) {
  write_state(
      "[public-variables]\nDrukarkaJezykWydruku=angielski\n"
      "[hidden-notices]\nNie odnaleziono tłumaczenia=1\nInne=1\n");
  const auto before = snapshot();

  Outcome listed = notices();
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "Nie odnaleziono tłumaczenia\nInne\n");

  Outcome shown = notices({"--show-again"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "");
  EXPECT_NE(shown.err.find("\"Nie odnaleziono tłumaczenia\", \"Inne\""), std::string::npos) << shown.err;
  EXPECT_EQ(notices().out, "");
  // The other entries of the state file stay; the store is not touched.
  EXPECT_NE(read_state().find("DrukarkaJezykWydruku=angielski"), std::string::npos) << read_state();
  EXPECT_EQ(snapshot(), before);

  Outcome again = notices({"--show-again"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.err.find("no notice is hidden"), std::string::npos) << again.err;
}

// It needs no store: a core directory that does not exist is not made.
TEST_F(NoticesTest, OpensNoStore) {
  const std::string missing = core.file("nowhere");
  const Outcome outcome =
      tlumacz({"notices", "--show-again"}, "", {{"XDG_STATE_HOME", state.path()}, {"TLUMACZ_DIR", missing}});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace tlumacz::cli::testing
