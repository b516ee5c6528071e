// Status: the outcome of a host operation that can fail, with its cause.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tlumacz::host {

class Status {
 public:
  Status() = default;  // ok
  static Status Error(std::string cause) { return Status(std::move(cause)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Why it failed; empty when ok.
  const std::string& cause() const { return cause_; }

 private:
  explicit Status(std::string cause) : failed_(true), cause_(std::move(cause)) {}
  bool failed_ = false;
  std::string cause_;
};

}  // namespace tlumacz::host
