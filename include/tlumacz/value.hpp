// Value: the dynamically typed values that cross the exported interface
// (absent, nothing, logical, number, text, array). Texts are byte strings in
// the host character set.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tlumacz {

struct Absent {
  bool operator==(const Absent&) const = default;
};  // an argument that was not given
struct Nothing {
  bool operator==(const Nothing&) const = default;
};  // the host's nil

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  Value() = default;  // absent
  Value(Nothing) : v_(Nothing{}) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}

  bool is_absent() const { return std::holds_alternative<Absent>(v_); }
  bool is_nothing() const { return std::holds_alternative<Nothing>(v_); }
  bool is_logical() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_array() const { return std::holds_alternative<Array>(v_); }

  // Accessors; each requires the matching is_...() to be true.
  bool logical() const { return std::get<bool>(v_); }
  double number() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  std::string& text() { return std::get<std::string>(v_); }
  const Array& array() const { return std::get<Array>(v_); }

  bool operator==(const Value&) const = default;

 private:
  std::variant<Absent, Nothing, bool, double, std::string, Array> v_;
};

}  // namespace tlumacz
