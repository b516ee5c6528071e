// File systems whose stamps are not this machine's own, put in place of the
// file system in use for their lifetime: one whose files were all changed an
// hour before (as a store in use has them), one whose times have FAT's
// two-second granularity, ones that judge stamps an hour earlier or later
// than now.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "host/file_system_wrapper.hpp"

namespace tlumacz::engine::testing {

class StampFileSystem : public host::FileSystemWrapper {
 public:
  StampFileSystem() : FileSystemWrapper(host::file_system()), previous_(host::set_file_system(this)) {}
  ~StampFileSystem() override { host::set_file_system(previous_); }
  StampFileSystem(const StampFileSystem&) = delete;
  StampFileSystem& operator=(const StampFileSystem&) = delete;

  bool stamp_file(std::string_view path, host::FileStamp& stamp) override {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!FileSystemWrapper::stamp_file(path, stamp)) return false;
    stamp.modified_ns = time_of(stamp.modified_ns);
    stamp.changed_ns = time_of(stamp.changed_ns);
    stamp.granularity_ns = granularity_of(stamp.granularity_ns);
    stamp.settled = host::is_settled(stamp, clock_of(now));
    return true;
  }

 protected:
  virtual std::int64_t time_of(std::int64_t real_ns) const { return real_ns; }
  virtual std::int64_t clock_of(std::int64_t now_ns) const { return now_ns; }
  virtual std::int64_t granularity_of(std::int64_t real_ns) const { return real_ns; }

 private:
  host::FileSystem* previous_;
};

// Every file was last changed an hour before it really was.
class AgedStampFileSystem : public StampFileSystem {
  std::int64_t time_of(std::int64_t real_ns) const override { return real_ns - 3'600'000'000'000; }
};

// Times rounded down to two seconds, which the host measures as the
// granularity of such times.
class CoarseStampFileSystem : public StampFileSystem {
  std::int64_t time_of(std::int64_t real_ns) const override { return real_ns - real_ns % 2'000'000'000; }
  std::int64_t granularity_of(std::int64_t) const override { return host::kCoarsestGranularity; }
};

// Stamps as they are, judged an hour earlier: never settled.
class EarlierClockFileSystem : public StampFileSystem {
  std::int64_t clock_of(std::int64_t now_ns) const override { return now_ns - 3'600'000'000'000; }
};

// Stamps as they are, judged an hour later.
class LaterClockFileSystem : public StampFileSystem {
  std::int64_t clock_of(std::int64_t now_ns) const override { return now_ns + 3'600'000'000'000; }
};

}  // namespace tlumacz::engine::testing
