// The printout language dialog of a C host on a virtual X server: the host
// only calls TXTSELECTLANGUAGE, and the dialog appears on screen and takes
// F5 as a person presses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/testing.hpp"
#include "host/ui/fltk/tests/x_session.hpp"

namespace tlumacz::pickers::testing {
namespace {

using ui::fltk::testing::XSession;
namespace fs = std::filesystem;

TEST(OnScreenCHost, PrintoutLanguageDialogShowsWithoutAChoiceOfBackend) {
  XSession& x = XSession::get();
  if (!x.ready()) GTEST_SKIP() << "no X server could be started: " << x.why_not();
  if (!XSession::has("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
  host::testing::TempDir core, state;
  fs::copy(fs::path(TLUMACZ_EXAMPLES_DIR) / "store", core.path(), fs::copy_options::recursive);
  XSession::Program host({TLUMACZ_C_HOST, core.path()},
                         {"XDG_STATE_HOME=" + state.path(),
                          "LSAN_OPTIONS=suppressions=" TLUMACZ_LSAN_SUPPRESSIONS});
  std::string id;
  ASSERT_EQ(XSession::run("timeout 30 xdotool search --sync --name '^Drukowanie$' | head -n 1", &id), 0);
  ASSERT_FALSE(id.empty());
  const unsigned long dialog = std::stoul(id);
  XSession::screenshot(dialog, "c_host_choose_language");
  ASSERT_EQ(XSession::run("timeout 30 xdotool windowfocus --sync " + std::to_string(dialog) + " key F5"), 0);
  std::string out;
  EXPECT_EQ(host.wait(out), 0);
  EXPECT_EQ(out, "1 niemiecki\n");  // the preselected entry, printed
}

}  // namespace
}  // namespace tlumacz::pickers::testing
