#pragma once
// The embedded Firebird engine looks for the ICU libraries when its first database is attached
// in a process: it asks the dynamic loader for several hundred library names in turn
// (libicuuc.so.4_19, libicuuc.so.419, ... down to the one installed), and every name that is
// not installed costs a search of the loader's folders. On the server kind that search was
// most of the first attachment.
//
// The program defines dlopen() itself, ahead of the C library's: a request for an ICU library
// that is in none of the loader's folders fails at once (with the loader's own error); every
// other request goes on to the C library's dlopen unchanged. What loads is the same as before.
// No Qt here: this runs inside dlopen, possibly before the application object exists.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace EngineLibraries {

// Looks up the installed ICU libraries now (once per process), so that the engine's first
// attachment does not wait for it inside its search.
void Prepare();

// "libicuuc.so.72", "libicui18n.so.7_2": a bare name (no folder) of an ICU library.
bool IsIcuName(std::string_view name);

// Whether a request for `name` is answered at once: an ICU name that none of the `installed`
// file names (those the folders hold) matches. With no ICU found at all, nothing is.
bool FailsAtOnce(std::string_view name, const std::set<std::string>& installed);

// The folders the loader searches for a bare name: LD_LIBRARY_PATH's (given), those named in
// the loader's configuration (`conf`, with its include lines) and the system's own.
std::vector<std::string> LoaderFolders(const char* libraryPath, const std::string& conf);

// The ICU library files in `folders` and in their per-processor subfolders.
std::set<std::string> IcuFilesIn(const std::vector<std::string>& folders);

}  // namespace EngineLibraries
