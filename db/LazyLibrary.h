#pragma once
// Engine libraries the program loads when it first calls into them rather than at every start
// (the Firebird client, SQLite): a library's own loading and start-up is milliseconds of every
// process, and of the window's start when it is linked to the program. The program's direct
// calls into such a library are defined in the program (db/FirebirdClient.cpp,
// db/SqliteLibrary.cpp); each looks its function up here once and goes on to it. Qt's database
// drivers load the same libraries, so the program and the drivers share one copy.
#include <string>

namespace LazyLibrary {

inline constexpr const char* kFirebirdClient = "libfbclient.so.2";
inline constexpr const char* kSqlite = "libsqlite3.so.0";

// The library's function of this name, the library loaded first (once per process, with
// RTLD_GLOBAL as when linked); nullptr when the library or the function cannot be found.
void* Symbol(const char* library, const char* name);

// Loads the library; false and the loader's error when it cannot be.
bool Load(const char* library, std::string* error = nullptr);

}  // namespace LazyLibrary

// Inside an entry of the program: `real`, the library's own function of the same name.
#define LAZY_LIBRARY_FUNCTION(library, name) \
    static const auto real = reinterpret_cast<decltype(&name)>(LazyLibrary::Symbol(library, #name))
