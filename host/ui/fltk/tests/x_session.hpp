// A virtual X server for the end-to-end tests of the on-screen backend, and
// the outside tools that act as a person on it (xdotool) and photograph it
// (xwd with netpbm).
//
// The server is started once per test process, on a display of its own, so
// no test ever shows a window on the developer's desktop. Where no server can
// start, ready() is false and why_not says why: the tests then skip.
#pragma once

#include <string>
#include <vector>

namespace tlumacz::ui::fltk::testing {

class XSession {
 public:
  // The session of this process, started on first use.
  static XSession& get();
  bool ready() const { return ready_; }
  const std::string& why_not() const { return why_not_; }

  // Runs a shell command line on the virtual display; returns its exit
  // status, and its standard output in output when given.
  static int run(const std::string& command, std::string* output = nullptr);
  // Whether a program is on the PATH.
  static bool has(const std::string& program);

  // Saves a PNG of the X window (xid) as the test artifact NAME.png, under
  // the build folder's artifacts/screenshots; false when it could not.
  static bool screenshot(unsigned long xid, const std::string& name);

  // What the server shows of an X window, as 8-bit RGB rows.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // The number of pixels of the rectangle darker than mid-grey.
    int ink(int x, int y, int w, int h) const;
  };
  // Reads the window's pixels from the server (xwd with netpbm); false
  // when it could not.
  static bool capture(unsigned long xid, Image& image);

  // A program run on the virtual display with its standard output read
  // through a pipe; killed if it is still running when this goes.
  class Program {
   public:
    // Starts argv[0] (a path) with argv and the extra environment entries
    // ("NAME=value").
    Program(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~Program();
    // Waits for the end; its exit status (-1 when killed or not started),
    // with everything it wrote to standard output in output.
    int wait(std::string& output);
    void kill();

   private:
    int pid_ = -1;
    int out_ = -1;
  };

  ~XSession();

 private:
  XSession();
  bool ready_ = false;
  std::string why_not_;
  int server_pid_ = 0;
};

}  // namespace tlumacz::ui::fltk::testing
