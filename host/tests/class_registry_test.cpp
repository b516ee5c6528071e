/*
 * Checks that a class object is built and initialised once however many threads ask for it first,
 * that later calls get that same object, and that a reset makes the registry forget it. SlowClass
 * counts its constructions and initialisations in two shared atomics. The fixture zeroes both and
 * resets the process-wide registry before each test, so no test sees what another left behind.
 */
#include "host/class_registry.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>
#include <vector>

namespace tlumacz::host {
namespace {

std::atomic<int> constructed{0};
std::atomic<int> initialised{0};

// A class whose initialiser is slow, so that racing first calls overlap it.
class SlowClass : public ClassObject {
 public:
  SlowClass() { ++constructed; }
  void initClass() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set only after the sleep, so a thread handed the object before initClass() ended would most
    // likely still read false.
    ready = true;
    ++initialised;
  }
  bool ready = false;
};

class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClassRegistry::process().reset_for_testing();
    constructed = 0;
    initialised = 0;
  }
};

TEST_F(ClassRegistryTest, RacingFirstCallsCreateTheClassOnce) {
  constexpr int kThreads = 16;
  // Lets no thread go on until all 16 have arrived, so that their first calls start close
  // together.
  std::barrier start(kThreads);
  std::vector<SlowClass*> seen(kThreads);
  // Not vector<bool>: its elements share words, which the threads write at once.
  std::vector<char> ready(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      SlowClass& c = class_function<SlowClass>("SlowClass");
      seen[i] = &c;
      ready[i] = c.ready;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(constructed, 1);
  EXPECT_EQ(initialised, 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]) << "thread " << i;
    EXPECT_TRUE(ready[i]) << "thread " << i << " saw the class before initClass ended";
  }
}

TEST_F(ClassRegistryTest, LaterCallsReturnTheRegisteredClass) {
  SlowClass& first = class_function<SlowClass>("SlowClass");
  first.ready = false;  // a change made by a caller stays for the next one
  SlowClass& second = class_function<SlowClass>("SlowClass");
  EXPECT_EQ(&first, &second);
  EXPECT_FALSE(second.ready);
  EXPECT_EQ(initialised, 1);
  // Registered as "SlowClass" and asked for in capitals: names are matched without regard to case.
  EXPECT_TRUE(ClassRegistry::process().is_registered("SLOWCLASS"));
}

TEST_F(ClassRegistryTest, ResetMakesTheNextCallCreateAgain) {
  class_function<SlowClass>("SlowClass");
  ClassRegistry::process().reset_for_testing();
  EXPECT_FALSE(ClassRegistry::process().is_registered("SlowClass"));
  class_function<SlowClass>("SlowClass");
  EXPECT_EQ(initialised, 2);
}

}  // namespace
}  // namespace tlumacz::host
