// How the store treats a file it cannot trust or cannot write: damage that SQLite reads
// without an error, another program's database, companions that cannot be opened, and
// folders that cannot be written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/storage/StoreTestKit.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace engine {
namespace {

using namespace storetest;

// Sorted, since directory iteration has no fixed order: two listings of an unchanged folder then
// compare equal with ==. Only names are listed, so the tests compare file contents separately.
std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A name matches when it holds the label between a dot and a hyphen: with "foreign",
// "prefs.sqlite3.foreign-1" is found and "prefs.sqlite3-wal" is not. Whatever follows the hyphen
// is left open.
std::vector<fs::path> keptFiles(const fs::path& folder, const std::string& label) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find("." + label + "-") != std::string::npos)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A store file of two 4096-byte pages (the schema, then our table's one leaf page) that
// holds a few keys, closed cleanly (no -wal left).
std::string writeTwoPageStore(const std::string& path) {
    {
        // The inner block destroys the store before the file is read back. No flush is called, so
        // the tests that later find "Ruby" in this file also rely on the close writing what is
        // pending.
        auto store = PreferencesStore::open(path);
        store->setString("marbles", "{\"items\":[]}");
        store->setString("LikedMarble", "Ruby");
        store->setFloat("MusicVolume", 0.5f);
        store->setFloat("SfxVolume", 0.25f);
    }
    return readFile(path);
}

// A store file whose rows sit in its database file, with a -wal and -shm beside it as a
// running (or crashed) other process leaves them.
void writeStoreWithCompanions(const std::string& path) {
    // A second connection held open beside the store. SQLite removes the -wal and -shm when the
    // last connection closes, so both must be copied before either one goes.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    auto store = PreferencesStore::open(path);
    store->setString("LikedMarble", "Ruby");
    store->flush();
    // Moves the flushed row out of the log into the database file and cuts the -wal to zero
    // length. A reader that cannot open the companions can then still find "Ruby" in the main
    // file.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    // Copy while both connections hold the companions open, then let them go.
    const fs::path copy = path + ".copy";
    // The empty suffix stands for the database file itself, so the three files are copied as one
    // set.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(path + suffix, copy.string() + suffix);
    store.reset();
    sqlite3_close(db);
    // Only now, with both connections closed, can the copies take the original names; done
    // earlier, the closing connections would clean up the companions again.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::rename(copy.string() + suffix, path + suffix);
}

// Each case edits the bytes of a sound file, and opening it must give one error line, an untouched
// copy under a new name and an empty store that can save.
TEST(StoreFile, DamageThatReadsWithoutAnErrorIsFoundAtOpenAndKeptAside) {
    struct Case {
        const char* label;
        void (*damage)(std::string& bytes);
    };
    constexpr std::size_t kLeaf = 4096;  // the second page: our table's leaf
    // The offsets follow SQLite's page layout: bytes 3 and 4 of a leaf page hold its cell count,
    // and the two-byte cell pointers start after the 8-byte header. The cut at 6000 ends 1904
    // bytes into the second page.
    const Case cases[] = {
        {"cell count zeroed", [](std::string& b) { b[kLeaf + 3] = 0, b[kLeaf + 4] = 0; }},
        {"cell pointers garbled",
         [](std::string& b) {
             // Eight bytes cover four pointers, one for each key written. They become 0x10, 0x31,
             // 0x52 and so on up to 0xF7, so the first pointer reads 0x1031, or 4145, already past
             // the end of a 4096-byte page.
             for (std::size_t i = 0; i < 8; ++i) b[kLeaf + 8 + i] = static_cast<char>(0x10 + i * 0x21);
         }},
        {"cut at 6000 bytes", [](std::string& b) { b.resize(6000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir temp;
        const std::string path = temp.file("prefs.sqlite3");
        std::string bytes = writeTwoPageStore(path);
        // The damage offsets hold only for exactly two pages; with another layout they would hit
        // something other than the table's leaf.
        ASSERT_EQ(bytes.size(), 8192u);
        // Changes bytes in place, so the same string later serves as the expected content of the
        // kept file.
        c.damage(bytes);
        writeFile(path, bytes);

        log::LogCapture capture;
        auto store = PreferencesStore::open(path);
        // An assertion that stops the test, because the next line takes the first captured text.
        ASSERT_EQ(capture.errorCount(), 1u);
        const std::string line = capture.texts().at(0);
        // Only the start and the end of the line are compared: the reason inside the brackets
        // depends on the kind of damage.
        EXPECT_TRUE(line.starts_with("Preferences file " + path + " is not a usable database (")) << line;
        EXPECT_TRUE(line.ends_with(" and started a fresh one")) << line;
        const auto kept = keptFiles(temp.path(), "damaged");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(readFile(kept.front()) == bytes) << "the kept file was changed";
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->entries().empty());
    }
}

TEST(StoreFile, ADatabaseOfAnotherProgramIsKeptAsideAsForeignWithoutOurTable) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    {
        RawDb raw(path);
        // photos is made before albums, yet the message expected below names albums first, so the
        // list does not follow the order of creation.
        raw.exec("CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB)");
        raw.exec("CREATE TABLE albums (name TEXT)");
        raw.exec("INSERT INTO photos (data) VALUES (x'0102')");
    }
    // Read after the block has closed the connection, so these are the final bytes the kept file
    // must match.
    const std::string original = readFile(path);

    log::LogCapture capture;
    auto store = PreferencesStore::open(path);
    ASSERT_EQ(capture.errorCount(), 1u);
    const std::string line = capture.texts().at(0);
    EXPECT_TRUE(line.starts_with("Preferences file " + path +
                                 " is a database of another program (it holds the tables of another program: "
                                 "albums, photos); kept it as " +
                                 path + ".foreign-"))
        << line;
    const auto kept = keptFiles(temp.path(), "foreign");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(readFile(kept.front()) == original) << "our table was added to the other program's file";
    // The path the store reports must be the file actually found in the folder, not just a similar
    // name.
    EXPECT_EQ(store->keptAside(), kept.front().string());
    EXPECT_TRUE(store->persistent());
    store->setString("k", "v");
    EXPECT_TRUE(store->flush());
}

TEST(StoreFile, AFileWithOurTablesIsOursWhateverElseItHoldsAndOnlyAnotherProgramsIsForeign) {
    // Must come before the opens below. The files with only shared_races and with only photos have
    // the same columns and row, so this registered name is all that tells the player's file from a
    // foreign one.
    PreferencesStore::shareFileWith({"shared_races"});
    struct Case {
        const char* label;
        std::vector<std::string> tables;
        bool foreign;
    };
    // A newer version of the game adds tables of its own (its history's next tables): the
    // file is still the player's, with the collection in it.
    const Case cases[] = {
        {"preferences and a shared table", {"preferences_first", "shared_races"}, false},
        {"only a shared table", {"shared_races"}, false},
        {"preferences and a table of a newer version", {"preferences_first", "grand_prix"}, false},
        {"preferences, a shared table and a newer one",
         {"preferences_first", "shared_races", "grand_prix"},
         false},
        {"a shared table and a newer one", {"shared_races", "grand_prix"}, false},
        {"only another program's", {"photos"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir temp;
        const std::string path = temp.file("prefs.sqlite3");
        for (const std::string& table : c.tables) {
            // "preferences_first" is a marker, not a table name: the store creates its own table
            // by being opened. The other entries are made with plain SQL, and leaving the branch
            // closes the store before the next connection opens.
            if (table == "preferences_first") {
                auto store = PreferencesStore::open(path);
                store->setString("LikedMarble", "Ruby");
                continue;
            }
            RawDb raw(path);
            raw.exec("CREATE TABLE " + table + " (id INTEGER PRIMARY KEY, seed INTEGER)");
            raw.exec("INSERT INTO " + table + " (seed) VALUES (42)");
        }
        log::LogCapture capture;
        auto store = PreferencesStore::open(path);
        EXPECT_EQ(capture.errorCount(), c.foreign ? 1u : 0u);
        EXPECT_EQ(keptFiles(temp.path(), "foreign").size(), c.foreign ? 1u : 0u);
        // A foreign file has been moved away and replaced by a fresh one, so the checks for
        // surviving tables and values do not apply to it.
        if (c.foreign) continue;
        EXPECT_TRUE(store->keptAside().empty());
        bool preferencesFirst = false;
        for (const std::string& table : c.tables) preferencesFirst |= table == "preferences_first";
        // Files built without the marker never had this key, so the value is expected only where
        // the store wrote it. Those files still go through the save below, which needs our table
        // to be added to them.
        if (preferencesFirst) {
            EXPECT_EQ(store->getString("LikedMarble"), "Ruby");
        }
        store->setString("k", "v");
        EXPECT_TRUE(store->flush());
        // Closed first, so that the connection below reads what reached the disk and not what the
        // store holds in memory.
        store.reset();
        RawDb raw(path);
        EXPECT_EQ(raw.text("k"), std::optional<std::string>("v"));
        for (const std::string& table : c.tables) {
            if (table == "preferences_first") continue;
            // Selecting from a table that does not exist fails when the statement is prepared, so
            // SQLITE_OK shows that the table is still there.
            EXPECT_EQ(raw.exec("SELECT seed FROM " + table), SQLITE_OK) << table << " was dropped";
        }
    }
}

TEST(StoreFile, CompanionsThatCannotBeOpenedLeaveTheStoreReadOnlyAndInPlace) {
    struct Case {
        const char* label;
        mode_t companionMode;  // companions owned by another user (root), or by the player when not root
    };
    const bool root = geteuid() == 0;
    // Permission bits do not hold root back, so the modes depend on who runs the test. Under root
    // the companions keep root as owner and the player falls under the last digit: 4 can read, 0
    // cannot. Otherwise the player owns them and the first digit counts.
    const Case cases[] = {
        {"readable, not writable", static_cast<mode_t>(root ? 0644 : 0444)},
        {"not even readable", static_cast<mode_t>(root ? 0600 : 0000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::TempDir temp;
        const std::string path = temp.file("prefs.sqlite3");
        writeStoreWithCompanions(path);
        // Everyone may create and rename files in this folder, so an unchanged listing shows that
        // the store chose to leave the files in place, not that it was prevented from moving them.
        chmod(temp.path().c_str(), 0777);
        // Only the database file is handed over. The companions are left out, which makes them the
        // sole obstacle to writing.
        testsupport::giveToPlayer(path);
        for (const char* suffix : {"-wal", "-shm"}) chmod((path + suffix).c_str(), c.companionMode);
        const auto before = folderListing(temp.path());
        const std::string bytes = readFile(path);

        // The checks inside collect their failures as text, and an empty result means that all of
        // them held. The early return guards the access to the first captured line.
        const std::string failures = testsupport::runUnprivileged([&]() -> std::string {
            std::string out;
            log::LogCapture capture;
            auto store = PreferencesStore::open(path);
            if (capture.errorCount() != 1) return "expected one error line at open";
            const std::string line = capture.texts().at(0);
            if (!line.starts_with("Preferences file " + path + " cannot be written (") ||
                !line.ends_with("opened it read-only, so changes will not be saved"))
                out += "open line: " + line + "\n";
            if (!store->readOnly()) out += "not read-only\n";
            if (store->getString("LikedMarble") != "Ruby") out += "the stored value is not shown\n";
            capture.clear();
            store->setString("LikedMarble", "Jade");
            if (store->flush()) out += "a flush succeeded\n";
            // Comparing the whole list checks the wording and the count at once: setString must
            // log nothing and the failed flush exactly one line.
            if (capture.texts() != std::vector<std::string>{"Cannot save preferences to " + path +
                                                            ": the file is opened read-only"})
                out += "flush lines differ\n";
            // The change stays visible for this run although it cannot be saved.
            if (store->getString("LikedMarble") != "Jade") out += "the run lost its change\n";
            return out;
        });
        EXPECT_EQ(failures, "");
        EXPECT_EQ(folderListing(temp.path()), before) << "a file was moved or made";
        EXPECT_TRUE(readFile(path) == bytes) << "the file was written";
    }
}

TEST(StoreFile, AStoreInAReadOnlyFolderShowsItsValuesAndWritesNothing) {
    testsupport::TempDir temp;
    // A folder of its own inside the temporary one, so that write permission can be withdrawn here
    // alone.
    const fs::path folder = temp.path() / "data";
    fs::create_directory(folder);
    const std::string path = (folder / "prefs.sqlite3").string();
    writeTwoPageStore(path);
    // With no -wal left by the close, a store that wants companions would have to create them in a
    // folder that refuses new files.
    ASSERT_FALSE(fs::exists(path + "-wal"));
    testsupport::giveToPlayer(folder.string());
    testsupport::giveToPlayer(path);
    // Mode 0555 allows listing and entering but no creating, renaming or removing, even for the
    // owner. It comes last, after the file is in place and handed over.
    chmod(folder.c_str(), 0555);
    const std::string bytes = readFile(path);

    const std::string failures = testsupport::runUnprivileged([&]() -> std::string {
        std::string out;
        log::LogCapture capture;
        auto store = PreferencesStore::open(path);
        // The first condition also protects the second: with no captured line, at(0) is not
        // reached.
        if (capture.errorCount() != 1 ||
            capture.texts().at(0).find("opened it read-only") == std::string::npos)
            out += "expected one line saying the store is read-only\n";
        if (!store->readOnly() || store->persistent()) out += "not read-only\n";
        // 0.25 has an exact binary form, so comparing floats with != is reliable here.
        if (store->getString("LikedMarble") != "Ruby" || store->getFloat("SfxVolume") != 0.25f)
            out += "the stored values are not shown\n";
        store->setFloat("SfxVolume", 1.0f);
        capture.clear();
        if (store->flush() || capture.errorCount() != 1) out += "a flush did not fail with one line\n";
        capture.clear();
        // Nothing was changed since the last attempt, so this second failure shows that the change
        // is still pending and was not counted as saved.
        if (store->flush() || capture.errorCount() != 1) out += "the next flush did not fail with one line\n";
        return out;
    });
    // Gives write permission back so that the folder's content can be deleted afterwards.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(failures, "");
    EXPECT_EQ(folderListing(folder), std::vector<std::string>{"prefs.sqlite3"});
    EXPECT_TRUE(readFile(path) == bytes);
}

TEST(StoreFile, OpeningForReadingCreatesWritesAndMovesNothing) {
    testsupport::TempDir temp;
    std::string problem;

    const std::string missing = (temp.path() / "none" / "prefs.sqlite3").string();
    // A missing file is no error for a reader: it gets an empty store, not null, and even the
    // missing parent folder must not be created.
    auto empty = PreferencesStore::openForReading(missing, problem);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->entries().empty());
    // Released before the check, so that closing the reader is covered as well as opening it.
    empty.reset();
    EXPECT_FALSE(fs::exists(temp.path() / "none"));

    const std::string good = temp.file("good.sqlite3");
    writeTwoPageStore(good);
    const std::string goodBytes = readFile(good);
    auto store = PreferencesStore::openForReading(good, problem);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("LikedMarble"), "Ruby");
    EXPECT_TRUE(store->readOnly());
    store.reset();
    EXPECT_TRUE(readFile(good) == goodBytes);

    struct Case {
        const char* label;
        std::string bytes;
        const char* problemStart;
    };
    std::string cut = goodBytes;
    cut.resize(6000);
    // The text for a file that is no database is given in full, while the cut file's stops at the
    // bracket and leaves the reason open.
    const Case cases[] = {
        {"not a database", "volume=1\n", " is not a usable database (file is not a database)"},
        {"cut short", cut, " is not a usable database ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = temp.file(std::string(c.label) + ".sqlite3");
        writeFile(path, c.bytes);
        const auto before = folderListing(temp.path());
        // Emptied so that a message left from the previous case cannot satisfy the check.
        problem.clear();
        EXPECT_EQ(PreferencesStore::openForReading(path, problem), nullptr);
        EXPECT_TRUE(problem.starts_with("Preferences file " + path + c.problemStart)) << problem;
        EXPECT_EQ(folderListing(temp.path()), before);
        EXPECT_TRUE(readFile(path) == c.bytes);
    }
}

TEST(StoreFile, AReaderOfFewTablesChecksOnlyThoseAndOurs) {
    // A tool that reads only the preferences and a small table of another store beside
    // them need not read every page of a long history: a damaged page there is found by
    // the whole file's check and by a check of its own table, and passes the others.
    PreferencesStore::shareFileWith({"shared_races", "shared_totals"});
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    {
        auto store = PreferencesStore::open(path);
        store->setString("LikedMarble", "Ruby");
        ASSERT_TRUE(store->flush());
    }
    int page = 0;
    {
        RawDb raw(path);
        // Takes the file out of write-ahead logging, so the tables made next land in the main
        // file, where the test edits a page. This needs the store closed, as the block above
        // ensures.
        ASSERT_EQ(raw.exec("PRAGMA journal_mode=DELETE"), SQLITE_OK);
        // Forty rows of 1500 random bytes spread shared_races over about twenty leaf pages, since
        // two rows fit into 4096 bytes and a third does not. shared_totals keeps its own small
        // page.
        ASSERT_EQ(raw.exec("CREATE TABLE shared_races (id INTEGER PRIMARY KEY, data BLOB);"
                           "CREATE TABLE shared_totals (career TEXT, races INTEGER);"
                           "INSERT INTO shared_totals VALUES ('Ruby', 3);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)"
                           " INSERT INTO shared_races (data) SELECT randomblob(1500) FROM n"),
                  SQLITE_OK);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        // dbstat is an optional part of SQLite. Without it the statement stays null, the step
        // yields no row and page remains 0, which the assertion below reports.
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'shared_races' AND pagetype = 'leaf'",
                           -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) page = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // Page 1 holds the schema, and damage there would fail all the readers instead of only those
    // that check this table.
    ASSERT_GT(page, 1) << "no leaf page of the table was found";
    std::string bytes = readFile(path);
    const std::size_t pageSize = 4096;
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(page) * pageSize);
    // Pages count from 1, so page 5 starts at byte 16384. The 64 bytes cover the page header and
    // the cell pointers, and 0x7f is no valid page type.
    for (std::size_t i = 0; i < 64; ++i) bytes[(static_cast<std::size_t>(page) - 1) * pageSize + i] = '\x7f';
    writeFile(path, bytes);

    log::LogCapture capture;
    std::string problem;
    EXPECT_FALSE(PreferencesStore::openForReading(path, problem)) << "the whole file's check passed";
    EXPECT_NE(problem.find("not a usable database"), std::string::npos) << problem;
    problem.clear();
    // Naming the damaged table brings its pages into the check, so this reader is refused like the
    // one that checks the whole file.
    EXPECT_FALSE(PreferencesStore::openForReading(path, problem, {"shared_races"}));
    EXPECT_NE(problem.find("not a usable database"), std::string::npos) << problem;
    problem.clear();
    // The damaged table is not named, so the reader opens. A listed table that does not exist must
    // not count as a problem either.
    auto reader = PreferencesStore::openForReading(path, problem, {"shared_totals", "absent_table"});
    ASSERT_TRUE(reader) << problem;
    EXPECT_EQ(reader->getString("LikedMarble"), "Ruby");
    EXPECT_TRUE(readFile(path) == bytes) << "a reader changed the file";
}

}  // namespace
}  // namespace engine
