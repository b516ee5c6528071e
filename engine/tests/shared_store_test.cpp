// Saving store files that several processes share, and batches of changes
// saved once, all or nothing.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <string>
#include <vector>

#include "engine/store_paths.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

// The exact bytes every test starts from; comparing the file with them shows that a failed save
// left the disk alone.
constexpr std::string_view kEnglish =
    "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\n";

class SharedStoreTest : public StoreTest {
 protected:
  SharedStoreTest() {
    write_store("angielski.ini", kEnglish);
    // Only Nabywca has a default, which shows through once the language file's own translation of
    // it is removed.
    write_store("Bazowe/angielski.ini", "[Faktura]\r\nNabywca=Default buyer\r\n");
  }
  // Reads the file afresh, past the engine, so that checks see what was saved and not the object
  // in memory.
  host::IniFile on_disk(std::string_view relative) {
    host::IniFile file;
    file.trim = false;
    (void)file.load(store_file(relative));
    return file;
  }
  // What another process does: the file changed behind this one's back.
  void other_process_sets(std::string_view section, std::string_view key, std::string_view value) {
    // Takes no StoreLock: nothing else writes at that moment, and the change has to reach the disk
    // without the engine noticing it.
    host::IniFile file = on_disk("angielski.ini");
    file.update(section, key, value);
    host::testing::write_native(store_file("angielski.ini"), file.save_to_string());
  }
};

TEST_F(SharedStoreTest, SaveKeepsWhatOtherProcessesSavedAndLookupsKeepTheLoadedObject) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  // These come after the lookup that loaded the file: one key is new to this process, the other it
  // holds with the older value "Total".
  other_process_sets("Faktura", "Obcy", "Foreign");
  other_process_sets("Faktura", "Razem", "Sum total");
  engine().addTranslation("angielski", "Faktura", "Nowy", "New");
  engine().deleteTranslation("angielski", "Faktura", "Nabywca");

  // Each save reads the file again and applies only this process's own changes, Nowy added and
  // Nabywca removed. So the disk keeps "Sum total" for Razem while the loaded object still answers
  // "Total", and the two differ on purpose.
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Obcy"), "Foreign");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Sum total") << "a key this process did not change";
  EXPECT_EQ(file.get("Faktura", "Nowy"), "New");
  EXPECT_FALSE(file.contains("Faktura", "Nabywca"));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total") << "loaded once";
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "New");
  EXPECT_TRUE(messages.failures.empty());
}

TEST_F(SharedStoreTest, ChangeOfAFailedSaveGoesWithTheNextSave) {
  // Loads the language before the faulty file system comes in, so the failure below hits a file
  // already in memory.
  engine().translate("angielski", "Faktura", "Razem");
  {
    // The faulty file system lasts only for this block, so the save of Drugi below goes through.
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    engine().addTranslation("angielski", "Faktura", "Pierwszy", "First");
  }
  EXPECT_EQ(messages.failures.size(), 1u);
  other_process_sets("Faktura", "Obcy", "Foreign");
  // Pierwszy is still pending from the failed save. This save applies it together with Drugi to
  // the file as it is now, so Obcy survives as well.
  engine().addTranslation("angielski", "Faktura", "Drugi", "Second");
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Pierwszy"), "First");
  EXPECT_EQ(file.get("Faktura", "Drugi"), "Second");
  EXPECT_EQ(file.get("Faktura", "Obcy"), "Foreign");
}

// A language's files that this process lets go of are read again when next
// needed, with what other processes saved meanwhile; a file whose change
// could not be saved is kept, and the change goes with the next save.
TEST_F(SharedStoreTest, ReleasedFilesAreReadAgainButOneWithAnUnsavedChangeIsKept) {
  const auto translation_file = [&](std::string_view key) {
    return std::string(engine().translationFile("angielski")->get("Faktura", key));
  };
  EXPECT_EQ(translation_file("Razem"), "Total");
  other_process_sets("Faktura", "Obcy", "Foreign");
  EXPECT_EQ(translation_file("Obcy"), "") << "loaded once";
  engine().releaseLanguageFiles(" angielski ");
  EXPECT_EQ(translation_file("Obcy"), "Foreign");
  {
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    engine().addTranslation("angielski", "Faktura", "Pierwszy", "First");
  }
  engine().releaseLanguageFiles("angielski");
  EXPECT_EQ(translation_file("Pierwszy"), "First");
  engine().addTranslation("angielski", "Faktura", "Drugi", "Second");
  EXPECT_EQ(on_disk("angielski.ini").get("Faktura", "Pierwszy"), "First");
  engine().releaseLanguageFiles("angielski");
  EXPECT_EQ(translation_file("Drugi"), "Second");
}

// A save carries only the changes made since this process's last save: one
// saved already is not written again over what another process saved since.
TEST_F(SharedStoreTest, SavedChangeIsNotWrittenAgainOverAnotherProcessesSameKey) {
  engine().addTranslation("angielski", "Faktura", "Razem", "Mine");
  other_process_sets("Faktura", "Razem", "Theirs");
  engine().addTranslation("angielski", "Faktura", "Nowy", "New");
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Theirs");
  EXPECT_EQ(file.get("Faktura", "Nowy"), "New");
}

// The change of a failed save goes with the next save, and only with it.
TEST_F(SharedStoreTest, ChangeOfAFailedSaveIsNotWrittenAgainOnceSaved) {
  engine().translate("angielski", "Faktura", "Razem");
  {
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    engine().addTranslation("angielski", "Faktura", "Razem", "Mine");
  }
  engine().addTranslation("angielski", "Faktura", "Pierwszy", "First");
  EXPECT_EQ(on_disk("angielski.ini").get("Faktura", "Razem"), "Mine");
  other_process_sets("Faktura", "Razem", "Theirs");
  engine().addTranslation("angielski", "Faktura", "Drugi", "Second");
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Theirs");
  EXPECT_EQ(file.get("Faktura", "Drugi"), "Second");
}

TEST_F(SharedStoreTest, StructureFileKeepsThePhrasesOfOtherProcesses) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  // The engine has to exist before Obcy is written, so that the phrase arrives behind its back.
  engine();
  host::testing::write_native(store_file("Struktura.ini"), "[Faktura]\r\nStary=?\r\nObcy=?\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  // Nowy comes after Obcy, which shows that the file on disk was the base of the save and not the
  // older object in memory.
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nObcy=?\r\nNowy=?\r\n");
}

TEST_F(SharedStoreTest, SaveThatCannotTakeTheLockChangesNothingOnDisk) {
  host::testing::FaultyFileSystem fs;
  fs.fail_locks = true;
  engine().addTranslation("angielski", "Faktura", "Nowy", "New");
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(read_store("angielski.ini"), kEnglish);
  ASSERT_EQ(messages.failures.size(), 1u);
}

#if !defined(_WIN32)  // Windows has its own, with processes it starts
// Runs body(0) ... body(count - 1) in as many forked processes, each with a
// fresh engine, started at once; each must return true.
void run_at_once(int count, const std::function<bool(int)>& body) {
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char go;
      (void)!read(start[0], &go, 1);  // returns when the parent closes its end
      host::ClassRegistry::process().reset_for_testing();
      _exit(body(i) ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << pid;
  }
}

// Four processes, each adding its own translations one at a time to the same
// language at the same time, lose none of them.
TEST_F(SharedStoreTest, FourWriterProcessesLoseNoTranslation) {
  constexpr int kWriters = 4;
  constexpr int kEach = 100;
  run_at_once(kWriters, [&](int writer) {
    for (int i = 0; i < kEach; ++i) {
      const std::string phrase = "w" + std::to_string(writer) + "-" + std::to_string(i);
      TXTENGINE().addTranslation("angielski", "Faktura", phrase, "t" + phrase);
    }
    return messages.failures.empty();
  });
  const host::IniFile file = on_disk("angielski.ini");
  int found = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kEach; ++i) {
      const std::string phrase = "w" + std::to_string(writer) + "-" + std::to_string(i);
      if (file.get("Faktura", phrase) == "t" + phrase) ++found;
    }
  }
  EXPECT_EQ(found, kWriters * kEach);
  EXPECT_EQ(file.get("Faktura", "Razem"), "Total");
}

// Four printouts at once, each missing its own phrases and some that all of
// them miss, in the document of all and in one of its own: the structure
// file ends with every phrase, each once, after the phrases it had.
TEST_F(SharedStoreTest, FourPrintingProcessesLoseNoNewPhrase) {
  constexpr int kPrinters = 4;
  constexpr int kEach = 300;
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  run_at_once(kPrinters, [&](int printer) {
    TxtEngine& engine = TXTENGINE();
    engine.beginTranslation();
    for (int i = 0; i < kEach; ++i) {
      const std::string own = "p" + std::to_string(printer) + "-" + std::to_string(i);
      (void)engine.translate("angielski", "Faktura", own);
      (void)engine.translate("angielski", "Wlasny" + std::to_string(printer), own);
      (void)engine.translate("angielski", "Faktura", "wspolna " + std::to_string(i));
    }
    engine.endTranslation();
    return true;
  });
  const host::IniFile file = on_disk("Struktura.ini");
  EXPECT_EQ(file.browse("Faktura").front(), "Stary");
  EXPECT_EQ(file.size("Faktura"), 1u + kPrinters * kEach + kEach);
  for (int printer = 0; printer < kPrinters; ++printer) {
    EXPECT_EQ(file.size("Wlasny" + std::to_string(printer)), std::size_t{kEach});
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(file.get("Faktura", "p" + std::to_string(printer) + "-" + std::to_string(i)), "?");
    }
  }
}
#endif

// --- Batches --------------------------------------------------------------

using Changes = std::vector<TranslationChange>;

TEST_F(SharedStoreTest, BatchSetsAndRemovesAcrossDocumentsWithOneSave) {
  host::testing::FaultyFileSystem fs;
  // Covers a document name padded with spaces, removal by an empty optional, two changes of one
  // key and the removal of a key that does not exist, which is no error.
  const Changes changes = {
      {" Faktura ", "Razem", "Grand total"},
      {"Faktura", "Nabywca", std::nullopt},
      {"Paragon", "Suma", "Sum^x"},
      {"Paragon", "Suma", "Sum^y"},  // the later change of a key wins
      {"Paragon", "Nie ma", std::nullopt},
  };
  EXPECT_TRUE(engine().updateTranslations(" angielski ", changes));
  // Five changes in two documents cost one write, not one for each change or document.
  EXPECT_EQ(fs.writes, 1);
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Grand total");
  EXPECT_FALSE(file.contains("Faktura", "Nabywca"));
  EXPECT_EQ(file.get("Paragon", "Suma"), "Sum^y");
  EXPECT_EQ(file.get("Ustawienia", "J\xa9zyk"), "angielski");
  // The file keeps the ^ as it was given; only translate turns it into a carriage return, so
  // "Sum^y" comes back as "Sum\ry".
  EXPECT_EQ(engine().translate("angielski", "Paragon", "Suma"), "Sum\ry");
  // With its own translation gone, the lookup falls through to the file in Bazowe.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nabywca"), "Default buyer");
  EXPECT_TRUE(messages.failures.empty());
}

TEST_F(SharedStoreTest, BatchIsAllOrNothingUnderAFailedWrite) {
  // Loads the file first, so that the checks of memory below compare with values held before the
  // batch.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  {
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    // The {} for Nabywca is an empty optional, so this entry is a removal and not an empty
    // translation.
    const Changes changes = {{"Faktura", "Razem", "Grand total"}, {"Faktura", "Nabywca", {}},
                             {"Paragon", "Suma", "Sum"}};
    // Unlike addTranslation, whose change stays in memory and waits for the next save, a failed
    // batch is dropped altogether.
    EXPECT_FALSE(engine().updateTranslations("angielski", changes));
  }
  ASSERT_EQ(messages.failures.size(), 1u);
  EXPECT_NE(messages.failures[0].find("angielski"), std::string::npos) << messages.failures[0];
  EXPECT_EQ(read_store("angielski.ini"), kEnglish);
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total") << "memory unchanged";
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nabywca"), "Buyer");
  // Nor does a later save carry any of the failed batch.
  engine().addTranslation("angielski", "Faktura", "Nowy", "New");
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Razem"), "Total");
  EXPECT_EQ(file.get("Faktura", "Nabywca"), "Buyer");
  EXPECT_FALSE(file.contains("Paragon", "Suma"));
  EXPECT_EQ(file.get("Faktura", "Nowy"), "New");
}

TEST_F(SharedStoreTest, BatchCarriesTheChangesOfAnEarlierFailedSave) {
  {
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    engine().addTranslation("angielski", "Faktura", "Pierwszy", "First");
  }
  // The batch is all or nothing for its own changes only: Pierwszy, pending from the failed save,
  // goes to disk with it.
  EXPECT_TRUE(engine().updateTranslations("angielski", Changes{{"Faktura", "Drugi", "Second"}}));
  const host::IniFile file = on_disk("angielski.ini");
  EXPECT_EQ(file.get("Faktura", "Pierwszy"), "First");
  EXPECT_EQ(file.get("Faktura", "Drugi"), "Second");
}

// The changes of the failed save came first, so the batch's own win.
TEST_F(SharedStoreTest, BatchAfterAFailedSaveOfTheSameKeyEndsWithTheBatchsValue) {
  {
    host::testing::FaultyFileSystem fs;
    fs.fail_writes = true;
    engine().addTranslation("angielski", "Faktura", "Razem", "Old");
  }
  EXPECT_TRUE(engine().updateTranslations("angielski", Changes{{"Faktura", "Razem", "New"}}));
  EXPECT_EQ(on_disk("angielski.ini").get("Faktura", "Razem"), "New");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "New");
}

TEST_F(SharedStoreTest, BatchForALanguageWithoutAFileChangesNothing) {
  host::testing::FaultyFileSystem fs;
  EXPECT_FALSE(engine().updateTranslations("czeski", Changes{{"Faktura", "Razem", "Celkem"}}));
  // The structure file does exist, yet its name is no language, so it is refused just like a
  // missing file. Both refusals show in the result alone, without a message.
  EXPECT_FALSE(engine().updateTranslations("Struktura", Changes{{"Faktura", "Razem", "x"}}));
  EXPECT_EQ(fs.writes, 0);
  // A batch does not create the language; that takes addLanguage.
  EXPECT_FALSE(store_has("czeski.ini"));
  EXPECT_TRUE(messages.failures.empty());
}

}  // namespace
}  // namespace tlumacz::engine
