// What the Windows files of the host layer share: host paths as UTF-16
// paths, the causes of failures, and open handles. Internal to the host
// layer; includes <windows.h>.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/status.hpp"

namespace tlumacz::host::windows {

// UTF-8 of a UTF-16 text, for names and the causes of failures.
std::string utf8_of(std::wstring_view text);
// `what "path": the platform's text for error (error)`.
Status failure(std::string_view what, const std::wstring& path, DWORD error);
// The UTF-16 path of a host path, with "/" written as "\"; fails for a NUL
// character or a text that the host character set cannot read.
Status native_path(std::string_view host_path, std::wstring& path);
// The UTF-16 path of a path of this machine in UTF-8, with "/" written as "\".
Status utf16_path(std::string_view utf8_path, std::wstring& path);

// An open file handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  // Gives up the handle without closing it.
  void release() { handle_ = INVALID_HANDLE_VALUE; }
  // False, with the last error set, when closing fails.
  bool close() {
    if (!valid()) return true;
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace tlumacz::host::windows
