// Processes that share one store on Windows, where the store lock is a
// LockFileEx lock: this test program, started again as writer processes,
// adds translations to one language at the same time.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tests/store_fixture.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/ini_file.hpp"

namespace tlumacz::engine {
namespace {

constexpr int kWriters = 4;
constexpr int kEach = 100;
// Settings reach the writers through the environment; this one holds the writer's number and, when
// absent, makes the writer test skip.
constexpr char kWriterVariable[] = "TLUMACZ_TEST_WRITER";
constexpr char kCoreVariable[] = "TLUMACZ_TEST_CORE";
constexpr char kStartVariable[] = "TLUMACZ_TEST_START";

// Writer 2 and i = 7 give "w2-7", so no two writers share a key and the parent can work out every
// expected entry.
std::string phrase_of(int writer, int i) {
  return "w" + std::to_string(writer) + "-" + std::to_string(i);
}

// The writer's part: started only by FourWriterProcessesLoseNoTranslation.
TEST(StoreWriterProcess, AddsItsTranslations) {
  const char* writer = std::getenv(kWriterVariable);
  if (!writer) {
    GTEST_SKIP() << "runs only as a writer process that FourWriterProcessesLoseNoTranslation starts";
  }
  const char* core = std::getenv(kCoreVariable);
  const char* start = std::getenv(kStartVariable);
  ASSERT_TRUE(core && start);
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, start);
  ASSERT_NE(go, nullptr);
  // Holds the writer back until the parent has started them all, so that their writes overlap.
  ASSERT_EQ(WaitForSingleObject(go, 60000), WAIT_OBJECT_0);
  CloseHandle(go);

  host::testing::CapturedMessages messages;
  host::ClassRegistry::process().reset_for_testing();
  // Must come before TXTENGINE() is used, so that the writer works on the parent's store.
  host::set_public_variable("KatalogOsnowy", host::Value(std::string(core)));
  const int n = std::atoi(writer);
  for (int i = 0; i < kEach; ++i) {
    TXTENGINE().addTranslation("angielski", "Faktura", phrase_of(n, i), "t" + phrase_of(n, i));
  }
  // A reported failure fails this test, and the parent sees it as a nonzero exit code.
  EXPECT_TRUE(messages.failures.empty());
}

class SharedStoreProcessesTest : public testing::StoreTest {};

TEST_F(SharedStoreProcessesTest, FourWriterProcessesLoseNoTranslation) {
  write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  // The process id keeps test programs running side by side from sharing an event.
  const std::string start = "tlumacz-test-start-" + std::to_string(GetCurrentProcessId());
  // Manual reset, not yet signalled: an automatic one would release a single writer per SetEvent.
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, start.c_str());
  ASSERT_NE(go, nullptr);

  wchar_t program[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  SetEnvironmentVariableA(kCoreVariable, dir.path().c_str());
  SetEnvironmentVariableA(kStartVariable, start.c_str());
  std::vector<PROCESS_INFORMATION> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    // A child copies the environment when it is created, so the number is set anew before each
    // start.
    SetEnvironmentVariableA(kWriterVariable, std::to_string(writer).c_str());
    // The path is quoted because it may hold spaces, and the filter limits the child to the writer
    // test, so it starts no writers itself.
    std::wstring command = L"\"" + std::wstring(program) +
                           L"\" --gtest_filter=StoreWriterProcess.AddsItsTranslations";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << GetLastError();
    writers.push_back(process);
  }
  SetEnvironmentVariableA(kWriterVariable, nullptr);
  SetEnvironmentVariableA(kCoreVariable, nullptr);
  SetEnvironmentVariableA(kStartVariable, nullptr);
  // The event stays signalled, so a writer that reaches its wait late passes at once.
  SetEvent(go);

  for (const PROCESS_INFORMATION& process : writers) {
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    // Starts as a failure, in case the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u) << "writer " << process.dwProcessId;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Kept open until the writers have ended, since a slow one may still have to open the event by
  // name.
  CloseHandle(go);

  host::IniFile file;
  file.trim = false;
  ASSERT_TRUE(file.load(store_file("angielski.ini")));
  int found = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kEach; ++i) {
      if (file.get("Faktura", phrase_of(writer, i)) == "t" + phrase_of(writer, i)) ++found;
    }
  }
  // All 4 * 100 = 400 entries must be there; a writer saving over another's additions would lower
  // the count.
  EXPECT_EQ(found, kWriters * kEach);
  // The entry from before the writers must outlast their saves too.
  EXPECT_EQ(file.get("Faktura", "Razem"), "Total");
}

}  // namespace
}  // namespace tlumacz::engine
