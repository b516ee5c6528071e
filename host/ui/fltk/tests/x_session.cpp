// Starting Xvfb with -displayfd, so that the server picks a free display
// and says which once it is ready.
#include "host/ui/fltk/tests/x_session.hpp"

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tlumacz::ui::fltk::testing {
namespace {

// Starts a private Xvfb for this process and runs outside tools against it to drive and photograph
// windows. The XSession constructor does the whole start and ends with either ready_ set or a
// reason in why_not_. It puts the display into the process's own environment, which run(),
// capture(), screenshot() and Program inherit, so get() has to come before them. Commands go
// through the shell, while a Program is forked directly and keeps its process id and a pipe to its
// output.
constexpr int kStartTimeoutMs = 15000;

}  // namespace

XSession& XSession::get() {
  static XSession session;
  return session;
}

bool XSession::has(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

XSession::XSession() {
  if (!has("Xvfb")) {
    why_not_ = "Xvfb is not installed (Debian: xvfb; scripts/install-deps installs it)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    why_not_ = "no pipe for Xvfb";
    return;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    why_not_ = "cannot start Xvfb";
    return;
  }
  if (pid == 0) {
    // The server goes with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    std::freopen("/dev/null", "w", stderr);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec failed. The exit closes the write end, so the parent reads end of
    // file and reports that Xvfb did not start.
    _exit(127);
  }
  // While the parent held a write end too, a server that died early would never give end of file.
  close(fds[1]);
  server_pid_ = pid;
  std::string number;
  pollfd wait_for{fds[0], POLLIN, 0};
  // The timeout applies to each byte, not to the whole start. A reply of "99" and a newline gives
  // DISPLAY the value :99; end of file or a timeout before the first digit leaves number empty.
  while (poll(&wait_for, 1, kStartTimeoutMs) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) {
    why_not_ = "Xvfb did not start";
    return;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // A Polish keyboard, where the layout is there, so that xdotool finds the
  // Polish letters on keys rather than remapping keys while it types.
  if (has("setxkbmap")) run("setxkbmap pl >/dev/null 2>&1");
  ready_ = true;
}

XSession::~XSession() {
  if (server_pid_ > 0) {
    kill(server_pid_, SIGTERM);
    waitpid(server_pid_, nullptr, 0);
  }
}

XSession::Program::Program(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // After exec, standard output is the program's one copy of the write end, so wait() sees end
    // of file once it is closed.
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  pid_ = pid;
  out_ = fds[0];
}

XSession::Program::~Program() {
  kill();
  std::string ignored;
  wait(ignored);
}

void XSession::Program::kill() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

// Drains the pipe before waitpid, because a program blocked on a full pipe would never exit. Both
// members go back to -1, so a second call, such as the destructor's, appends nothing and returns
// -1.
int XSession::Program::wait(std::string& output) {
  if (out_ >= 0) {
    char buffer[256];
    ssize_t got;
    while ((got = read(out_, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    close(out_);
    out_ = -1;
  }
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int XSession::run(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 256> buffer;
  std::string out;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  const int status = pclose(pipe);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XSession::capture(unsigned long xid, Image& image) {
  if (!has("xwd") || !has("xwdtopnm")) return false;
  FILE* pipe = popen(("xwd -silent -id " + std::to_string(xid) + " | xwdtopnm 2>/dev/null").c_str(), "r");
  if (!pipe) return false;
  // A binary portable pixmap: "P6", width, height, maximum value, one
  // whitespace character, then the pixels.
  int maximum = 0;
  // Exactly one character is skipped after the header, since the first pixel byte may itself look
  // like whitespace. A maximum of 255 means one byte per sample.
  const bool header = std::fscanf(pipe, "P6 %d %d %d", &image.width, &image.height, &maximum) == 3 &&
                      std::fgetc(pipe) != EOF && maximum == 255;
  if (header) {
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    const std::size_t got = std::fread(image.rgb.data(), 1, image.rgb.size(), pipe);
    if (got != image.rgb.size()) image.rgb.clear();
  }
  pclose(pipe);
  return header && !image.rgb.empty();
}

int XSession::Image::ink(int x, int y, int w, int h) const {
  int dark = 0;
  for (int row = std::max(0, y); row < std::min(height, y + h); ++row) {
    for (int col = std::max(0, x); col < std::min(width, x + w); ++col) {
      // Rows have no padding: with width 10, the pixel at row 2, column 3 starts at byte (20 + 3)
      // * 3 = 69.
      const unsigned char* p = &rgb[(static_cast<std::size_t>(row) * width + col) * 3];
      // The sum is compared with 384, so 128,128,128 is not counted while pure red, 255, is.
      if (p[0] + p[1] + p[2] < 3 * 128) ++dark;
    }
  }
  return dark;
}

bool XSession::screenshot(unsigned long xid, const std::string& name) {
  if (!has("xwd") || !has("xwdtopnm") || !has("pnmtopng")) return false;
  const std::filesystem::path folder = TLUMACZ_SCREENSHOT_DIR;
  // Given an error code, the call does not throw; a folder that could not be made shows up as a
  // failed redirection below.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string file = (folder / (name + ".png")).string();
  return run("xwd -silent -id " + std::to_string(xid) + " | xwdtopnm 2>/dev/null | pnmtopng > '" + file +
             "' 2>/dev/null") == 0;
}

}  // namespace tlumacz::ui::fltk::testing

// Under LeakSanitizer: the font library keeps its caches for the life of the
// process (it is never told to free them); that is not a leak of ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
