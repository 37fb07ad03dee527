#pragma once
// The Firebird client library is loaded when the program first needs it, not at every start:
// its own start-up (reading its configuration, making its objects) is a few milliseconds of
// every process, and the desktop kind never uses it. The program's direct calls into it
// (isc_attach_database, fb_cancel_operation, ...) are defined in FirebirdClient.cpp: the first
// one loads the library and each goes on to the library's own function. Qt's Firebird driver
// loads the same library when it is first used, so both share one client.
// When the library cannot be loaded, every call fails with the engine's "unavailable" status and
// fb_interpret() reads it as the loader's error.
#include <string>

namespace FirebirdClient {

// The library's name, as the loader finds it.
inline constexpr const char* kLibrary = "libfbclient.so.2";

// Loads the library (once per process); false and the loader's error when it cannot be.
bool Load(std::string* error = nullptr);

// Whether the library is in the process (loaded here or by Qt's driver).
bool Loaded();

}  // namespace FirebirdClient
