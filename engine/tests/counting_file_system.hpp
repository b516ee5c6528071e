// The file system in use, wrapped and put in its place for its lifetime,
// counting the calls that tests of the engine's file access look at.
#pragma once

#include <string>
#include <string_view>

#include "host/file_system_wrapper.hpp"

namespace tlumacz::engine::testing {

class CountingFileSystem : public host::FileSystemWrapper {
 public:
  CountingFileSystem()
      : FileSystemWrapper(host::file_system()), previous_(host::set_file_system(this)) {}
  ~CountingFileSystem() override { host::set_file_system(previous_); }
  CountingFileSystem(const CountingFileSystem&) = delete;
  CountingFileSystem& operator=(const CountingFileSystem&) = delete;

  bool probe_file(std::string_view path, host::Absence& absence) override {
    ++probes;
    return FileSystemWrapper::probe_file(path, absence);
  }
  bool still_absent(const host::Absence& absence) override {
    ++cheap_tests;
    return FileSystemWrapper::still_absent(absence);
  }
  host::Status read_file(std::string_view path, std::string& content) override {
    ++reads;
    if (path.find("Struktura") != std::string_view::npos) ++structure_reads;
    return FileSystemWrapper::read_file(path, content);
  }

  host::Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                          std::string& content) override {
    ++range_reads;
    host::Status read = FileSystemWrapper::read_range(path, offset, size, content);
    range_bytes += content.size();
    return read;
  }

  int probes = 0;       // full tests whether a file exists
  int cheap_tests = 0;  // tests that a noted absence still holds
  int reads = 0;        // whole reads of files
  int structure_reads = 0;  // of them, of the structure file
  int range_reads = 0;      // reads of a part of a file
  std::size_t range_bytes = 0;  // the bytes they read

 private:
  host::FileSystem* previous_;
};

}  // namespace tlumacz::engine::testing
