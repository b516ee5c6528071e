// A store on a folder that several users share: files edited by hand that
// cannot be read whole, languages deleted by another process, a lock held
// for long, links where the store's files should be, and users of one group
// taking turns.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/store_paths.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/file_system.hpp"
#include "host/ini_file.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;
using namespace std::chrono_literals;

constexpr std::string_view kEnglish =
    "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\n";

std::string utf16(std::string_view text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

std::string cr_only(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\n') out += c;
  }
  return out;
}

class SharedFolderTest : public StoreTest {
 protected:
  SharedFolderTest() { write_store("angielski.ini", kEnglish); }
  ~SharedFolderTest() override { set_store_lock_wait(10s); }

  bool failure_says(std::string_view text) const {
    for (const std::string& failure : messages.failures) {
      if (failure.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// What an editor may leave: the parser would see only part of it, so a save
// of what it saw would lose the rest. Every way of saving leaves it alone.
TEST_F(SharedFolderTest, FileThatCannotBeReadWholeIsNeverReplaced) {
  struct File {
    const char* name;
    std::string bytes;
  };
  const File files[] = {
      {"UTF-16 LE", utf16(kEnglish, false)},
      {"UTF-16 BE", utf16(kEnglish, true)},
      {"UTF-16 LE without a byte-order mark", utf16(kEnglish, false).substr(2)},
      {"a NUL byte", std::string(kEnglish) + std::string("Uwagi=a\0b\r\n", 11)},
      {"CR-only line ends", cr_only(kEnglish)},
  };
  using Save = void (*)(TxtEngine&);
  const std::pair<const char*, Save> saves[] = {
      {"set", [](TxtEngine& e) { e.addTranslation("angielski", "Faktura", "Nowa", "x"); }},
      {"unset", [](TxtEngine& e) { e.deleteTranslation("angielski", "Faktura", "Razem"); }},
      {"batch",
       [](TxtEngine& e) {
         const std::vector<TranslationChange> changes = {{"Faktura", "Nowa", "x"},
                                                         {"Faktura", "Razem", std::nullopt}};
         EXPECT_FALSE(e.updateTranslations("angielski", changes));
       }},
  };
  for (const File& file : files) {
    for (const auto& [save_name, save] : saves) {
      host::ClassRegistry::process().reset_for_testing();
      messages.failures.clear();
      write_store("angielski.ini", file.bytes);
      const std::string before_nowa = engine().translate("angielski", "Faktura", "Nowa");
      const std::string before_razem = engine().translate("angielski", "Faktura", "Razem");
      save(engine());
      EXPECT_EQ(read_store("angielski.ini"), file.bytes) << file.name << ", " << save_name;
      EXPECT_TRUE(failure_says("angielski.ini")) << file.name << ", " << save_name;
      EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowa"), before_nowa) << file.name;
      EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), before_razem) << file.name;
    }
  }
  // The structure file too, also where an append would go on after a whole
  // line: a phrase that cannot be recorded is reported.
  for (bool big_endian : {false, true}) {
    const std::string structure = utf16("[Faktura]\r\nStary=?\r\n", big_endian);
    write_store("Struktura.ini", structure);
    host::ClassRegistry::process().reset_for_testing();
    messages.failures.clear();
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
    EXPECT_EQ(read_store("Struktura.ini"), structure) << big_endian;
    EXPECT_TRUE(failure_says("Nie zapisano")) << ::testing::PrintToString(messages.failures);
  }
}

TEST_F(SharedFolderTest, LanguageDeletedByAnotherProcessIsNotMadeAgain) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  std::filesystem::remove(store_file("angielski.ini"));  // the other process's deletion
  engine().addTranslation("angielski", "Faktura", "Nowa", "x");
  engine().deleteTranslation("angielski", "Faktura", "Razem");
  EXPECT_FALSE(engine().updateTranslations("angielski", std::vector<TranslationChange>{
                                                            {"Faktura", "Nowa", "x"}}));
  EXPECT_FALSE(store_has("angielski.ini"));
  EXPECT_EQ(messages.failures.size(), 3u);
  EXPECT_TRUE(failure_says("deleted"));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total") << "memory as it was";
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowa"), "Nowa");
}

// KatalogOsnowy changed within one process: lookups and recordings go to
// the new store's files; the old store's objects stay for the old store.
TEST_F(SharedFolderTest, EachStoreRootHasItsOwnObjects) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  host::testing::TempDir other_dir;
  host::testing::make_native_dir(other_dir.file("Tlumaczenie"));
  host::testing::write_native(other_dir.file("Tlumaczenie/angielski.ini"), "[Faktura]\r\nRazem=Sum\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");

  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Sum");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  engine().addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  EXPECT_EQ(host::testing::read_native(other_dir.file("Tlumaczenie/Struktura.ini")),
            "[Faktura]\r\nNowy=?\r\n");
  EXPECT_EQ(host::testing::read_native(other_dir.file("Tlumaczenie/angielski.ini")),
            "[Faktura]\r\nRazem=Sum\r\nUwagi=Notes\r\n");

  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  host::testing::write_native(store_file("angielski.ini"), "[Faktura]\r\nRazem=Changed\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total") << "loaded once";
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Uwagi"), "Uwagi");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nBrak=?\r\nUwagi=?\r\n");
  EXPECT_TRUE(messages.failures.empty()) << ::testing::PrintToString(messages.failures);
}

// A save that fails at any step of its replacing write, also flushed but
// not renamed, leaves the old file and no temporary file; an unnamed
// temporary file that cannot be named is written again under a name.
TEST_F(SharedFolderTest, SaveThatFailsAtAnyStepKeepsTheOldFile) {
  using Step = host::testing::FailingWriteStep::Step;
  const std::string before = read_store("angielski.ini");
  const std::filesystem::path store = std::filesystem::path(store_file("angielski.ini")).parent_path();
  auto temporaries = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(store)) {
      count += entry.path().filename().string().starts_with(".tlumacz-");
    }
    return count;
  };
  for (Step step : {Step::create, Step::write, Step::flush, Step::close, Step::rename}) {
    messages.failures.clear();
    {
      host::testing::FailingWriteStep faults(step);
      engine().addTranslation("angielski", "Faktura", "Uwagi", "Notes");
      EXPECT_EQ(faults.ran.back(), step);
      if (step == Step::rename) {
        EXPECT_EQ(faults.ran, (std::vector<Step>{Step::create, Step::write, Step::flush, Step::name,
                                                 Step::close, Step::rename}))
            << "flushed but not renamed";
      }
    }
    EXPECT_EQ(read_store("angielski.ini"), before) << static_cast<int>(step);
    EXPECT_EQ(messages.failures.size(), 1u) << static_cast<int>(step);
    EXPECT_EQ(temporaries(), 0) << static_cast<int>(step);
  }
  {
    host::testing::FailingWriteStep faults(Step::name);
    engine().addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  }
  EXPECT_EQ(read_store("angielski.ini"), std::string(before) + "Uwagi=Notes\r\n");
  EXPECT_EQ(temporaries(), 0);
}

// Each piece of a store root's state (the structure object and what it was
// read from, the file cache, the phrases that wait, the appender) follows
// KatalogOsnowy: none of one store's shows in another, and each store finds
// its own again as it left it.
TEST_F(SharedFolderTest, NoStateOfOneStoreRootShowsInAnother) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  host::testing::TempDir other_dir;
  host::testing::make_native_dir(other_dir.file("Tlumaczenie"));
  const std::string other_structure = other_dir.file("Tlumaczenie/Struktura.ini");
  host::testing::write_native(other_structure, "[Faktura]\r\nTylkoTam=?\r\n");
  host::testing::write_native(other_dir.file("Tlumaczenie/angielski.ini"), "[Faktura]\r\nRazem=Sum\r\n");
  {
    // A phrase that cannot be recorded now waits for this store's file.
    host::testing::FaultyFileSystem fs;
    fs.fail_locks = true;
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  }
  EXPECT_EQ(messages.failures.size(), 1u);
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().cachedLanguages(), 1u);

  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  EXPECT_EQ(engine().cachedLanguages(), 0u);
  EXPECT_EQ(engine().structureFile().get("Faktura", "Stary"), "");
  EXPECT_EQ(engine().structureFile().get("Faktura", "Brak"), "");
  EXPECT_EQ(engine().structureFile().get("Faktura", "TylkoTam"), "?");
  engine().beginTranslation();
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Sum");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Stary"), "Stary");
  engine().endTranslation();
  EXPECT_EQ(host::testing::read_native(other_structure), "[Faktura]\r\nTylkoTam=?\r\nStary=?\r\n");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nBrak=?\r\n")
      << "the end of the batch wrote the phrase that waited to its own store";

  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  EXPECT_EQ(engine().cachedLanguages(), 1u);
  EXPECT_EQ(engine().structureFile().get("Faktura", "TylkoTam"), "");
  EXPECT_EQ(engine().structureFile().get("Faktura", "Brak"), "?");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nBrak=?\r\nNowy=?\r\n");
  EXPECT_EQ(host::testing::read_native(other_structure), "[Faktura]\r\nTylkoTam=?\r\nStary=?\r\n");
  EXPECT_EQ(messages.failures.size(), 1u) << ::testing::PrintToString(messages.failures);
}

// Inside a batch new phrases wait to be written; when KatalogOsnowy names
// another store meanwhile, they still go to the structure file of the store
// they were met in.
TEST_F(SharedFolderTest, WaitingPhrasesGoToTheStoreTheyWereMetIn) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  host::testing::TempDir other_dir;
  const std::string other_structure = other_dir.file("Tlumaczenie/Struktura.ini");
  engine().beginTranslation();
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\n") << "waits in the batch";

  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nBrak=?\r\n");
  EXPECT_FALSE(host::testing::native_exists(other_structure)) << "Nowy waits in the batch";

  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak2"), "Brak2");
  EXPECT_EQ(host::testing::read_native(other_structure), "[Faktura]\r\nNowy=?\r\n");
  engine().endTranslation();
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nBrak=?\r\nBrak2=?\r\n");
  EXPECT_EQ(host::testing::read_native(other_structure), "[Faktura]\r\nNowy=?\r\n");
  EXPECT_TRUE(messages.failures.empty()) << ::testing::PrintToString(messages.failures);
}

// Another program holds the store lock and does not let go: on POSIX a
// process stopped while it holds it, on Windows a second handle of this one.
class HeldLock {
 public:
  HeldLock() {
#if defined(_WIN32)
    EXPECT_TRUE(host::file_system().lock_file(lock_path(), lock_, std::chrono::steady_clock::now() + 5s));
#else
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    child_ = fork();
    if (child_ == 0) {
      std::unique_ptr<host::FileLock> lock;
      const bool held =
          host::file_system().lock_file(lock_path(), lock, std::chrono::steady_clock::now() + 5s).ok();
      (void)!write(ready[1], held ? "y" : "n", 1);
      raise(SIGSTOP);
      _exit(0);
    }
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    close(ready[0]);
    close(ready[1]);
    int status = 0;
    EXPECT_EQ(waitpid(child_, &status, WUNTRACED), child_);
    EXPECT_TRUE(WIFSTOPPED(status));
#endif
  }
  ~HeldLock() {
#if !defined(_WIN32)
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
#endif
  }

 private:
  std::unique_ptr<host::FileLock> lock_;
#if !defined(_WIN32)
  pid_t child_ = -1;
#endif
};

TEST_F(SharedFolderTest, LockThatIsNotLetGoFailsEverySaveAfterTheWait) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  set_store_lock_wait(200ms);
  {
    HeldLock other;
    engine().addTranslation("angielski", "Faktura", "Nowa", "x");
    EXPECT_TRUE(failure_says("another program holds it")) << ::testing::PrintToString(messages.failures);
    EXPECT_TRUE(failure_says("Tlumaczenie")) << "names the store";
    EXPECT_FALSE(engine().updateTranslations("angielski", std::vector<TranslationChange>{
                                                              {"Faktura", "Inna", "y"}}));
    EXPECT_FALSE(engine().deleteLanguage("angielski"));
    messages.failures.clear();
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak") << "still translates";
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak2"), "Brak2");
    ASSERT_EQ(messages.failures.size(), 1u) << "once, not per phrase";
    EXPECT_NE(messages.failures[0].find("Nie zapisano"), std::string::npos) << messages.failures[0];
    EXPECT_EQ(read_store("angielski.ini"), kEnglish);
    EXPECT_FALSE(store_has("Struktura.ini"));
  }
  // Once it is let go, the next batch's write of new phrases carries what
  // waited.
  engine().translate("angielski", "Faktura", "Brak3");
  EXPECT_FALSE(store_has("Struktura.ini")) << "no new try within the batch";
  engine().beginTranslation();
  engine().translate("angielski", "Faktura", "Brak4");
  engine().endTranslation();
  EXPECT_EQ(messages.failures.size(), 1u) << ::testing::PrintToString(messages.failures);
  host::IniFile structure;
  ASSERT_TRUE(structure.load(structure_path()));
  EXPECT_EQ(structure.browse("Faktura"), (std::vector<std::string>{"Brak", "Brak2", "Brak3", "Brak4"}));
}

// A recording fails; the lock is let go during the pause that follows, in
// which further new phrases are not tried. The end of the batch, of the
// engine and of the process write all that waits.
TEST_F(SharedFolderTest, PhrasesWaitingAfterAFailedRecordingAreWrittenAtTheEnd) {
  set_store_lock_wait(200ms);
  auto recorded = [&] {
    host::IniFile structure;
    if (!structure.load(structure_path())) return std::vector<std::string>();
    return structure.browse("Faktura");
  };
  std::vector<std::string> phrases;
  engine().beginTranslation();
  {
    HeldLock other;
    for (int i = 0; i < 64; ++i) {
      phrases.push_back("Brak" + std::to_string(i));
      engine().translate("angielski", "Faktura", phrases.back());
    }
    EXPECT_TRUE(failure_says("Nie zapisano")) << ::testing::PrintToString(messages.failures);
  }
  phrases.push_back("Po");
  engine().translate("angielski", "Faktura", "Po");
  EXPECT_FALSE(store_has("Struktura.ini")) << "not tried during the pause";
  engine().endTranslation();
  EXPECT_EQ(recorded(), phrases) << "at the end of the batch";

  // The first phrase fails while the lock is held, the second is not tried.
  auto fail_then_meet = [&](const std::string& first, const std::string& second) {
    {
      HeldLock other;
      engine().translate("angielski", "Faktura", first);
    }
    engine().translate("angielski", "Faktura", second);
  };
  struct End {
    const char* name;
    std::vector<std::string> met;
    std::function<void()> run;
  };
  const End ends[] = {
      {"the end of the engine", {"Silnik1", "Silnik2"}, [&] {
         fail_then_meet("Silnik1", "Silnik2");
         host::ClassRegistry::process().reset_for_testing();
       }},
#if !defined(_WIN32)
      {"the end of the process", {"Proces1", "Proces2"}, [&] {
         const pid_t child = fork();
         if (child == 0) {
           fail_then_meet("Proces1", "Proces2");
           std::exit(0);
         }
         int status = 0;
         EXPECT_EQ(waitpid(child, &status, 0), child);
         EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       }},
#endif
  };
  for (const End& end : ends) {
    end.run();
    phrases.insert(phrases.end(), end.met.begin(), end.met.end());
    EXPECT_EQ(recorded(), phrases) << end.name;
  }
}

#if !defined(_WIN32)
// The name that this machine's temporary files carry.
std::string machine_name() {
  char buffer[256] = {};
  std::string name = gethostname(buffer, sizeof buffer - 1) == 0 ? buffer : "";
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
  }
  return name.empty() ? "host" : name;
}

pid_t ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(SharedFolderTest, LinksAreNeverFollowedOutOfTheStore) {
  const std::string elsewhere = dir.file("elsewhere");
  host::testing::make_native_dir(elsewhere);
  // A neighbour there with the name of a temporary file a gone process left.
  const std::string neighbour =
      elsewhere + "/.tlumacz-" + machine_name() + "-" + std::to_string(ended_process()) + "-0.tmp";
  host::testing::write_native(neighbour, "keep");
  host::testing::write_native(elsewhere + "/polski.ini", "[Faktura]\r\nRazem=Razem\r\n");
  ASSERT_EQ(symlink((elsewhere + "/polski.ini").c_str(), store_file("polski.ini").c_str()), 0);
  // A dangling link as the lock file.
  ASSERT_EQ(symlink((elsewhere + "/made.lock").c_str(), store_file("tlumacz.lock").c_str()), 0);

  engine().addTranslation("angielski", "Faktura", "Nowa", "x");
  EXPECT_TRUE(failure_says("symbolic link")) << ::testing::PrintToString(messages.failures);
  EXPECT_FALSE(host::testing::native_exists(elsewhere + "/made.lock"));
  EXPECT_EQ(read_store("angielski.ini"), kEnglish);

  std::filesystem::remove(store_file("tlumacz.lock"));
  messages.failures.clear();
  engine().addTranslation("polski", "Faktura", "Nowa", "x");
  EXPECT_TRUE(failure_says("symbolic link")) << ::testing::PrintToString(messages.failures);
  EXPECT_EQ(host::testing::read_native(elsewhere + "/polski.ini"), "[Faktura]\r\nRazem=Razem\r\n");
  EXPECT_TRUE(host::testing::native_exists(neighbour));
  engine().addTranslation("angielski", "Faktura", "Nowa", "x");
  EXPECT_TRUE(host::testing::native_exists(neighbour));

  // The structure file made a link after this process began appending to it.
  engine().translate("angielski", "Faktura", "Pierwsza");
  host::testing::write_native(elsewhere + "/Struktura.ini", "[Obcy]\r\n");
  std::filesystem::remove(store_file("Struktura.ini"));
  ASSERT_EQ(symlink((elsewhere + "/Struktura.ini").c_str(), store_file("Struktura.ini").c_str()), 0);
  messages.failures.clear();
  engine().translate("angielski", "Faktura", "Druga");
  EXPECT_EQ(host::testing::read_native(elsewhere + "/Struktura.ini"), "[Obcy]\r\n");
  EXPECT_TRUE(failure_says("symbolic link")) << ::testing::PrintToString(messages.failures);
}

TEST_F(SharedFolderTest, LockFileThatIsNotARegularFileIsRefused) {
  const std::string lock = store_file("tlumacz.lock");
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0); }},
      {"a directory", [&] { host::testing::make_native_dir(lock); }},
      {"a link to a file", [&] {
         host::testing::write_native(dir.file("real.lock"), "");
         ASSERT_EQ(symlink(dir.file("real.lock").c_str(), lock.c_str()), 0);
       }},
  };
  for (const auto& [name, make] : cases) {
    std::filesystem::remove(lock);
    make();
    host::ClassRegistry::process().reset_for_testing();
    messages.failures.clear();
    engine().addTranslation("angielski", "Faktura", "Nowa", "x");
    EXPECT_EQ(messages.failures.size(), 1u) << name;
    EXPECT_EQ(read_store("angielski.ini"), kEnglish) << name;
  }
}

// Users of one group, each with umask 022, save in turn into a folder that
// the group may write: each can take the lock that the other made.
TEST_F(SharedFolderTest, UsersOfOneGroupSaveInTurn) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
  constexpr gid_t kGroup = 64301;
  const uid_t users[] = {64311, 64312};
  const std::string root = dir.file("Tlumaczenie");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(root.c_str(), 0, kGroup), 0);
  ASSERT_EQ(chmod(root.c_str(), 02775), 0);
  for (uid_t user : users) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const gid_t group = kGroup;
      if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
          setresuid(user, user, user) != 0) {
        _exit(2);
      }
      umask(022);
      host::ClassRegistry::process().reset_for_testing();
      const std::string name = "u" + std::to_string(user);
      TXTENGINE().addTranslation("angielski", "Faktura", name, "t");
      TXTENGINE().translate("angielski", "Faktura", "brak-" + name);
      _exit(messages.failures.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << user;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "user " << user << " could not save";
  }
  host::IniFile file;
  ASSERT_TRUE(file.load(language_path("angielski")));
  EXPECT_EQ(file.get("Faktura", "u64311"), "t");
  EXPECT_EQ(file.get("Faktura", "u64312"), "t");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Total");
  host::IniFile structure;
  ASSERT_TRUE(structure.load(structure_path()));
  EXPECT_EQ(structure.browse("Faktura"), (std::vector<std::string>{"brak-u64311", "brak-u64312"}));
  struct stat lock;
  ASSERT_EQ(stat(store_file("tlumacz.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_gid, kGroup);
}

// The group and the group's read and write bits of a store file.
struct GroupAccess {
  gid_t group = 0;
  mode_t bits = 0;
  bool operator==(const GroupAccess&) const = default;
};

GroupAccess group_access(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return {info.st_gid, info.st_mode & 0060};
}

// The creator's umask 077 would keep the rest of the group out of every file
// it made.
TEST_F(SharedFolderTest, FilesMadeInTheStoreLetTheGroupInWhateverTheUmask) {
  const std::string root = dir.file("Tlumaczenie");
  ASSERT_EQ(chmod(root.c_str(), 02770), 0);
  struct stat folder = {};
  ASSERT_EQ(stat(root.c_str(), &folder), 0);
  const mode_t before = umask(077);
  EXPECT_TRUE(engine().addLanguage("niemiecki"));
  engine().translate("niemiecki", "Faktura", "Brak");
  engine().addTranslation("niemiecki", "Faktura", "Razem", "Summe");
  engine().addTranslation("angielski", "Faktura", "Razem", "Sum");
  umask(before);
  const GroupAccess shared{folder.st_gid, 0060};
  for (const char* file : {"niemiecki.ini", "Struktura.ini", "tlumacz.lock"}) {
    EXPECT_EQ(group_access(store_file(file)), shared) << file;
  }
  EXPECT_EQ(group_access(store_file("angielski.ini")).bits, 0040u)
      << "a replaced file keeps its mode";
  EXPECT_TRUE(messages.failures.empty()) << ::testing::PrintToString(messages.failures);
}

// Two users of one group, each with umask 077: what one makes the other
// reads and saves; a file that the other cannot read is told as unreadable.
TEST_F(SharedFolderTest, UsersWithUmask077ShareWhatTheyMake) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
  constexpr gid_t kGroup = 64302;
  const std::string root = dir.file("Tlumaczenie");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(root.c_str(), 0, kGroup), 0);
  ASSERT_EQ(chmod(root.c_str(), 02770), 0);
  auto as_user = [&](uid_t user, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) {
      const gid_t group = kGroup;
      if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
          setresuid(user, user, user) != 0) {
        _exit(2);
      }
      umask(077);
      host::ClassRegistry::process().reset_for_testing();
      messages.failures.clear();
      _exit(work() ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(as_user(64321, [] {
              TxtEngine& engine = TXTENGINE();
              const bool added = engine.addLanguage("niemiecki");
              engine.addTranslation("niemiecki", "Faktura", "Razem", "Summe");
              engine.translate("niemiecki", "Faktura", "Brak1");
              return added && engine.translationFile("niemiecki");
            }),
            0);
  EXPECT_EQ(as_user(64322, [&] {
              TxtEngine& engine = TXTENGINE();
              const bool read = engine.translate("niemiecki", "Faktura", "Razem") == "Summe";
              engine.addTranslation("niemiecki", "Faktura", "Nabywca", "Käufer");
              engine.translate("niemiecki", "Faktura", "Brak2");
              return read && messages.failures.empty();
            }),
            0);
  host::IniFile structure;
  ASSERT_TRUE(structure.load(structure_path()));
  EXPECT_EQ(structure.browse("Faktura"), (std::vector<std::string>{"Brak1", "Brak2"}));

  // A file its owner made private: the other user is told it cannot be read.
  ASSERT_EQ(chown(store_file("niemiecki.ini").c_str(), 64321, kGroup), 0);
  ASSERT_EQ(chmod(store_file("niemiecki.ini").c_str(), 0600), 0);
  EXPECT_EQ(as_user(64322, [&] {
              TXTENGINE().translate("niemiecki", "Faktura", "Razem");
              TXTENGINE().translate("niemiecki", "Faktura", "Nabywca");
              return messages.failures.size() == 1 && failure_says(host::literal("Nie można odczytać")) &&
                     failure_says("niemiecki.ini");
            }),
            0);
}
#endif

}  // namespace
}  // namespace tlumacz::engine
