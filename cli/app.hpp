// The tlumacz command line: its commands and options, and the exit status.
#pragma once

namespace tlumacz::cli {

// Parses the command line, runs the command and returns the exit status:
// kSuccess, kFailure when the library reported a failure or the command
// could not be done, kUsage when the command line is wrong. Messages go to
// standard error, one line each.
int run(int argc, char** argv);

}  // namespace tlumacz::cli
