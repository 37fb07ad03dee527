/*
 * Checks that the lazy loader hands out working functions from the libraries it loads. A symbol
 * found in SQLite is called and must report the same version as the header the tests were built
 * against. An unknown symbol gives null, and so does any symbol asked of a library that failed to
 * load. A failed load fills its error text with the library's name. The second test drives a whole
 * database through the program's SQLite entries, and the third checks that Firebird integers are
 * read the way the client library reads them.
 */
#include "db/LazyLibrary.h"

#include <ibase.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

TEST(LazyLibraryTest, FunctionsComeFromTheLibraryAndAMissingOneSaysWhy)
{
    using Version = const char* (*)();
    // Symbol returns an untyped address, so it is cast to the function's real signature before it
    // is called; comparing the result with SQLITE_VERSION shows the loaded library matches the
    // compiled header.
    const auto version = reinterpret_cast<Version>(LazyLibrary::Symbol(LazyLibrary::kSqlite, "sqlite3_libversion"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), SQLITE_VERSION);
    // An unknown name is answered with null rather than an error.
    EXPECT_EQ(LazyLibrary::Symbol(LazyLibrary::kSqlite, "no_such_function_of_qm58"), nullptr);

    std::string error;
    // Load reports failure through its return value and writes a reason that names the file, which
    // the next line looks for.
    EXPECT_FALSE(LazyLibrary::Load("libqm58-not-installed.so.1", &error));
    EXPECT_NE(error.find("libqm58-not-installed.so.1"), std::string::npos) << error;
    // Once a library has failed to load, asking it for any symbol still gives null.
    EXPECT_EQ(LazyLibrary::Symbol("libqm58-not-installed.so.1", "anything"), nullptr);
    // The Firebird client must load here; the error argument may be left out.
    EXPECT_TRUE(LazyLibrary::Load(LazyLibrary::kFirebirdClient));
}

// The program's entries reach the library: a database opened, written and read through them.
TEST(LazyLibraryTest, TheProgramsSqliteEntriesWorkOnADatabase)
{
    sqlite3* db = nullptr;
    // ":memory:" keeps the database in this connection only, so nothing is left on disk.
    ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_NE(sqlite3_exec(db, "SELECT * FROM missing", nullptr, nullptr, &message), SQLITE_OK);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "no such table: missing");
    sqlite3_free(message);
    // Each of the two characters is three bytes in UTF-8, which is why the column later reports 6
    // bytes.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('一二'), (NULL)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // A length of -1 tells SQLite to read the statement text up to its terminating zero.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT a, 2.5 FROM t", -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_column_count(statement), 2);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "一二");
    EXPECT_EQ(sqlite3_column_bytes(statement, 0), 6);
    EXPECT_DOUBLE_EQ(sqlite3_column_double(statement, 1), 2.5);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The second row holds SQL NULL, which shows as the NULL column type.
    EXPECT_EQ(sqlite3_column_type(statement, 0), SQLITE_NULL);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    EXPECT_EQ(sqlite3_finalize(statement), SQLITE_OK);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// The program reads the client library's little-endian numbers itself, as the library does.
TEST(LazyLibraryTest, FirebirdIntegersAreReadAsTheClientReadsThem)
{
    struct Case {
        const char* bytes;
        short length;
        ISC_LONG value;
    } cases[] = {
        {"\x01", 1, 1},
        {"\xff", 1, -1},
        {"\x10\x80", 2, 0x10 - 32768},
        {"\x34\x12", 2, 0x1234},
        {"\x01\x02\x03\x04", 4, 0x04030201},
        {"\xff\xff\xff\xff", 4, -1},
        {"\x00\x00\x00\x80", 4, ISC_LONG(-2147483647 - 1)},
        {"\x01\x02\x03", 3, 0x030201},
        {"\x01", 0, 0},
        {"\x01\x02\x03\x04\x05", 5, 0},
    };
    // The expectations give 0 for lengths 0 and 5, outside 1 to 4; the length is printed with any
    // failure.
    for (const Case& c : cases)
        EXPECT_EQ(isc_vax_integer(c.bytes, c.length), c.value) << c.length;
}

}  // namespace
