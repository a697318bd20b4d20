/*
 * Tests a key-value store of texts and floats kept in a SQLite file. Sets change the copy in
 * memory, and a flush or the destructor writes the changed keys to the file in one transaction.
 * The tests look at the file from outside the store, through a second connection, a raw SQL handle
 * or a copy taken while the store is open, to tell what is saved from what is pending. The later
 * ones open empty, damaged and unreachable files and expect a usable store each time.
 */
#include "engine/storage/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/StoreTestKit.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace storetest;

TEST(PreferencesStore, ReadsGiveTheDefaultForAbsentKeysAndForTheOtherType) {
    // SQLite's name for a database that has no file.
    auto store = PreferencesStore::open(":memory:");
    store->setString("text", "hello");
    store->setFloat("number", 0.25f);
    struct Case {
        const char* key;
        std::string expectedString;
        float expectedFloat;
    };
    const Case cases[] = {
        {"text", "hello", -1.0f},       // a float read of text gives the default
        {"number", "fallback", 0.25f},  // a text read of a float gives the default
        {"absent", "fallback", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getString(c.key, "fallback"), c.expectedString);
        EXPECT_EQ(store->getFloat(c.key, -1.0f), c.expectedFloat);
    }
    EXPECT_TRUE(store->hasKey("number"));
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_EQ(store->getString("absent"), "");
    EXPECT_EQ(store->getFloat("absent"), 0.0f);
}

TEST(PreferencesStore, ASetReplacesAValueOfEitherTypeAndSurvivesAReopen) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    {
        auto store = PreferencesStore::open(path);
        // Key a goes from text to float and key b from float to text, so both directions of a type
        // change are covered.
        store->setString("a", "text");
        store->setFloat("a", 2.5f);
        store->setFloat("b", 1.0f);
        store->setString("b", "now text");
        // SQLite turns a NaN into NULL when it is bound as a number, so getting a NaN back after
        // the reopen takes more than a plain column read.
        store->setFloat("nan", std::nanf(""));
        store->setString("empty", "");
        // The length is given because a plain literal would end at the NUL; all three bytes must
        // come back.
        store->setString("binary", std::string("a\0b", 3));
        store->flush();
    }
    auto store = PreferencesStore::open(path);
    EXPECT_EQ(store->getFloat("a"), 2.5f);
    // The old text must be gone from the file too: a text read finds a float and gives the
    // default.
    EXPECT_EQ(store->getString("a", "def"), "def");
    EXPECT_EQ(store->getString("b"), "now text");
    EXPECT_TRUE(std::isnan(store->getFloat("nan", 1.0f)));
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_EQ(store->getString("binary"), std::string("a\0b", 3));
}

TEST(PreferencesStore, EntriesListsEveryKeySortedWithItsType) {
    auto store = PreferencesStore::open(":memory:");
    store->setString("b", "two");
    store->setFloat("a", 1.5f);
    store->setString("C", "upper");
    const auto entries = store->entries();
    ASSERT_EQ(entries.size(), 3u);
    // The order is by byte value, not alphabetical: C is 67 and a is 97, so the capital comes
    // first.
    EXPECT_EQ(entries[0].key, "C");
    EXPECT_EQ(std::get<std::string>(entries[0].value), "upper");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(std::get<float>(entries[1].value), 1.5f);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(std::get<std::string>(entries[2].value), "two");
}

TEST(PreferencesStore, ASetWithoutFlushIsLostWhenTheProcessDies) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    auto store = PreferencesStore::open(path);
    store->setString("kept", "1");
    store->flush();
    store->setString("pending", "2");
    EXPECT_EQ(store->getString("pending"), "2");  // reads see the pending set

    // The store is still open here, so its destructor has not flushed. The copy holds what a
    // process killed at this moment would leave behind.
    copyAsOnDisk(path, temp.path() / "crash.sqlite3");
    auto crashed = PreferencesStore::open(temp.file("crash.sqlite3"));
    EXPECT_EQ(crashed->getString("kept"), "1");
    EXPECT_FALSE(crashed->hasKey("pending"));
    EXPECT_FALSE(PreferencesStore::open(path)->hasKey("pending"));  // a second connection

    store->flush();
    copyAsOnDisk(path, temp.path() / "after.sqlite3");
    EXPECT_EQ(PreferencesStore::open(temp.file("after.sqlite3"))->getString("pending"), "2");
}

TEST(PreferencesStore, AFileStoreRunsInWalMode) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    auto store = PreferencesStore::open(path);
    EXPECT_TRUE(store->persistent());
    std::string mode;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The journal mode is asked for on a separate connection. WAL mode is recorded in the database
    // file, so any connection reports it.
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            // A value other than 0 would make sqlite3_exec stop with an error.
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(mode, "wal");
}

TEST(PreferencesStore, TheDestructorFlushes) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    // The temporary store is destroyed at the end of this statement, so its value must be in the
    // file before the next line opens it again.
    PreferencesStore::open(path)->setFloat("volume", 0.5f);
    EXPECT_EQ(PreferencesStore::open(path)->getFloat("volume"), 0.5f);
}

TEST(PreferencesStore, AFlushWritesOnlyTheKeysChangedSinceTheLastFlush) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    auto store = PreferencesStore::open(path);
    store->setString("large", std::string(200000, 'x'));
    store->setString("small", "a");
    store->flush();
    EXPECT_EQ(store->lastFlush().keysWritten, 2u);

    // Change the large value behind the store's back: a flush that rewrote it would
    // put the store's copy back.
    RawDb raw(path);
    ASSERT_EQ(raw.exec("UPDATE preferences SET text_value = 'sentinel' WHERE key = 'large'"), SQLITE_OK);
    // Two sets of one key between flushes count as one key, and the last value is written. The
    // flush therefore reports 1 key and 1 byte, the length of "c"; the key's own length is not
    // counted.
    store->setString("small", "b");
    store->setString("small", "c");
    store->flush();
    EXPECT_EQ(store->lastFlush().keysWritten, 1u);
    EXPECT_EQ(store->lastFlush().valueBytesWritten, 1u);
    // The sentinel survives because large was not set again after the first flush.
    EXPECT_EQ(raw.text("large"), "sentinel");
    EXPECT_EQ(raw.text("small"), "c");
}

TEST(PreferencesStore, AFailedFlushKeepsItsKeysPendingForTheNextOne) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    auto store = PreferencesStore::open(path);
    store->setString("key", "value");

    RawDb raw(path);
    // Holds the write lock from another connection, so the store's flush cannot begin to write.
    ASSERT_EQ(raw.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
        log::LogCapture capture;
        store->flush();
        ASSERT_EQ(capture.errorCount(), 1u);
        EXPECT_EQ(capture.texts().at(0), "Cannot save preferences to " + path + ": database is locked");
    }
    ASSERT_EQ(raw.exec("COMMIT"), SQLITE_OK);
    // Nothing was written while the lock was held; the value now exists in the store's memory
    // alone.
    EXPECT_EQ(raw.text("key"), std::nullopt);
    // No new set is needed: the key stayed marked as changed when the flush failed.
    store->flush();
    EXPECT_EQ(raw.text("key"), "value");
}

TEST(PreferencesStore, AFlushIsOneTransaction) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    auto store = PreferencesStore::open(path);
    store->setString("before", "old");
    store->flush();

    // The database refuses one of the keys: the other keys of that flush must not land.
    RawDb raw(path);
    // ABORT undoes the failing statement but leaves the transaction open with its earlier changes.
    // The store has to roll back by itself for the other keys to stay out.
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'm'"
                       " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    store->setString("before", "new");
    // The keys a and z sort on either side of m, so a flush in key order would have written a
    // before the refusal and not yet reached z.
    store->setString("a", "1");
    store->setString("m", "2");
    store->setString("z", "3");
    {
        log::LogCapture capture;
        store->flush();
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"Cannot save preferences to " + path + ": refused"});
    }
    EXPECT_EQ(raw.text("before"), "old");
    EXPECT_EQ(raw.text("a"), std::nullopt);
    EXPECT_EQ(raw.text("z"), std::nullopt);

    ASSERT_EQ(raw.exec("DROP TRIGGER refuse"), SQLITE_OK);
    store->flush();
    // All four keys of the refused flush are still pending: before, a, m and z.
    EXPECT_EQ(store->lastFlush().keysWritten, 4u);
    EXPECT_EQ(raw.text("before"), "new");
    EXPECT_EQ(raw.text("m"), "2");
    EXPECT_EQ(raw.text("z"), "3");
}

TEST(PreferencesStore, AnEmptyFileIsAValidEmptyDatabase) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    // SQLite takes a file of zero bytes for a new database, so this must not be treated as damage.
    writeFile(path, "");
    log::LogCapture capture;
    auto store = PreferencesStore::open(path);
    EXPECT_EQ(capture.lines().size(), 0u);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    EXPECT_TRUE(asideFiles(temp.path()).empty());
    store->setString("k", "v");
    // Flushes and closes the store, so the next line reads the value from the file.
    store.reset();
    EXPECT_EQ(PreferencesStore::open(path)->getString("k"), "v");
}

TEST(PreferencesStore, ADamagedFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    struct Case {
        const char* label;
        std::string content;
        bool withCompanions;
        const char* reason;
    };
    // A real SQLite database whose preferences table has other columns. It opens without trouble
    // and fails when the store's own columns are asked for. The bytes are kept here because the
    // scratch folder goes at the end of the block.
    std::string foreignDb;
    {
        testsupport::TempDir scratch;
        RawDb raw(scratch.file("foreign.sqlite3"));
        raw.exec("CREATE TABLE preferences (name TEXT, payload BLOB)");
        raw.exec("INSERT INTO preferences VALUES ('x', 'y')");
        foreignDb = readFile(scratch.file("foreign.sqlite3"));
    }
    std::string garbage(8192, '\0');
    // A fixed pattern, the same on every run: it begins 7, 138, 18, which is not the header of a
    // SQLite file.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    const Case cases[] = {
        {"garbage bytes", garbage, false, "file is not a database"},
        {"garbage with companions", garbage, true, "file is not a database"},
        {"text file", "volume=1\n", false, "file is not a database"},
        {"someone else's table", foreignDb, false, "no such column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir temp;
        const std::string path = temp.file("prefs.sqlite3");
        writeFile(path, c.content);
        if (c.withCompanions) {
            // SQLite looks for its log and shared memory under these names. Left in place, they
            // would sit beside the fresh database that takes over the path, so they have to move
            // with the damaged file.
            writeFile(path + "-wal", "old wal");
            writeFile(path + "-shm", "old shm");
        }

        log::LogCapture capture;
        auto store = PreferencesStore::open(path);
        ASSERT_EQ(capture.lines().size(), 1u);
        const std::string line = capture.texts().at(0);
        EXPECT_EQ(capture.errorCount(), 1u);
        EXPECT_TRUE(line.starts_with("Preferences file " + path + " is not a usable database (")) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(" and started a fresh one")) << line;

        const auto aside = asideFiles(temp.path());
        // With companions there are three files: the database and its -shm and -wal.
        ASSERT_EQ(aside.size(), c.withCompanions ? 3u : 1u);
        // This relies on the database being listed first; the other two names are this one with a
        // suffix added.
        const fs::path kept = aside.front();
        EXPECT_NE(line.find("kept it as " + kept.string()), std::string::npos) << line;
        // Compared inside EXPECT_TRUE, so a failure prints the message and not thousands of raw
        // bytes.
        EXPECT_TRUE(readFile(kept) == c.content) << "the kept file differs from the damaged one";
        if (c.withCompanions) {
            EXPECT_EQ(readFile(kept.string() + "-shm"), "old shm");
            EXPECT_EQ(readFile(kept.string() + "-wal"), "old wal");
        }

        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->entries().empty());
        // The fresh store must be fully usable at the old path, including a save and a reopen.
        store->setString("k", "v");
        store.reset();
        EXPECT_EQ(PreferencesStore::open(path)->getString("k"), "v");
    }
}

TEST(PreferencesStore, TwoDamagedFilesInOneSecondAreBothKept) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    writeFile(path, "first damaged file content");
    PreferencesStore::open(path).reset();
    // Overwrites the fresh database that the first open left at this path. The second file set
    // aside must get a name of its own, or it would replace the first.
    writeFile(path, "second damaged file content");
    PreferencesStore::open(path).reset();
    std::vector<std::string> contents;
    for (const auto& file : asideFiles(temp.path())) contents.push_back(readFile(file));
    // Sorted because the order of the kept files does not matter here, just that both contents are
    // present.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"first damaged file content", "second damaged file content"}));
}

TEST(PreferencesStore, AFolderThatCannotHoldTheFileGivesAStoreInMemory) {
    testsupport::TempDir temp;
    // SQLite creates a missing file but not a missing folder, so the open fails.
    const std::string path = (temp.path() / "missing" / "prefs.sqlite3").string();
    log::LogCapture capture;
    auto store = PreferencesStore::open(path);
    ASSERT_EQ(capture.errorCount(), 1u);
    EXPECT_TRUE(capture.texts().at(0).starts_with("Preferences file " + path + " cannot be opened ("));
    EXPECT_TRUE(capture.texts().at(0).ends_with("; settings are kept in memory only"));
    EXPECT_FALSE(store->persistent());
    // The store still reports the path it was asked for, although nothing is kept there.
    EXPECT_EQ(store->path(), path);
    store->setString("k", "v");
    // A flush without a file behind it must neither lose the value nor create the folder.
    store->flush();
    EXPECT_EQ(store->getString("k"), "v");
    EXPECT_FALSE(fs::exists(temp.path() / "missing"));
}

}  // namespace
}  // namespace engine
