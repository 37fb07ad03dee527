#include "db/EngineLibraries.h"

#include <dirent.h>
#include <dlfcn.h>
#include <glob.h>

#include <cstdlib>
#include <fstream>

namespace EngineLibraries {

namespace {

constexpr std::string_view kIcuPrefix = "libicu";

// Per-processor subfolders the loader also looks in, below each of its folders.
const char* const kSubfolders[] = {"", "/tls", "/x86_64", "/tls/x86_64"};

const char* const kSystemFolders[] = {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64",
                                      "/lib", "/usr/lib"};

void addFolders(std::string_view list, std::string_view separators, std::vector<std::string>* folders)
{
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find_first_of(separators, at);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view folder = list.substr(at, end - at);
        // "folder=type" in the loader's configuration names the folder's libraries' kind.
        if (const size_t equals = folder.find('='); equals != std::string_view::npos)
            folder = folder.substr(0, equals);
        if (!folder.empty())
            folders->emplace_back(folder);
        at = end + 1;
    }
}

void readConf(const std::string& path, int depth, std::vector<std::string>* folders)
{
    std::ifstream in(path);
    std::string line;
    while (depth < 8 && std::getline(in, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        std::string_view text = std::string_view(line).substr(first);
        if (text.substr(0, 8) == "include ") {
            std::string pattern(text.substr(8));
            pattern.erase(0, pattern.find_first_not_of(" \t"));
            pattern.erase(pattern.find_last_not_of(" \t\r") + 1);
            if (!pattern.empty() && pattern[0] != '/')
                pattern = path.substr(0, path.rfind('/') + 1) + pattern;
            glob_t found{};
            if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
                for (size_t i = 0; i < found.gl_pathc; ++i)
                    readConf(found.gl_pathv[i], depth + 1, folders);
            globfree(&found);
            continue;
        }
        if (text.substr(0, 6) == "hwcap ")
            continue;
        addFolders(text, " \t,:", folders);
    }
}

void addIcuFiles(const std::string& folder, std::set<std::string>* files)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, kIcuPrefix.size()) == kIcuPrefix)
            files->emplace(name);
    }
    closedir(dir);
}

const std::set<std::string>& installed()
{
    static const std::set<std::string> files =
        IcuFilesIn(LoaderFolders(std::getenv("LD_LIBRARY_PATH"), "/etc/ld.so.conf"));
    return files;
}

// The name dlopen is given: `file`, or a path that fails at once for an ICU library that is
// not installed (kept per thread until the next request).
[[gnu::noinline]] const char* requested(const char* file)
{
    if (!file || !IsIcuName(file) || !FailsAtOnce(file, installed()))
        return file;
    thread_local std::string missing;
    missing = std::string("/dev/null/") + file;
    return missing.c_str();
}

using DlOpen = void* (*)(const char*, int) noexcept;

DlOpen nextDlopen()
{
    static const DlOpen next = reinterpret_cast<DlOpen>(dlsym(RTLD_NEXT, "dlopen"));
    return next;
}

}  // namespace

void Prepare()
{
    installed();
}

bool IsIcuName(std::string_view name)
{
    if (name.find('/') != std::string_view::npos || name.substr(0, kIcuPrefix.size()) != kIcuPrefix)
        return false;
    const size_t so = name.find(".so.");
    return so != std::string_view::npos && so > kIcuPrefix.size() && so + 4 < name.size();
}

bool FailsAtOnce(std::string_view name, const std::set<std::string>& installed)
{
    return IsIcuName(name) && !installed.empty() && !installed.count(std::string(name));
}

std::vector<std::string> LoaderFolders(const char* libraryPath, const std::string& conf)
{
    std::vector<std::string> folders;
    if (libraryPath)
        addFolders(libraryPath, ":;", &folders);
    readConf(conf, 0, &folders);
    for (const char* folder : kSystemFolders)
        folders.emplace_back(folder);
    return folders;
}

std::set<std::string> IcuFilesIn(const std::vector<std::string>& folders)
{
    std::set<std::string> files;
    for (const std::string& folder : folders) {
        for (const char* sub : kSubfolders)
            addIcuFiles(folder + sub, &files);
        glob_t found{};
        if (glob((folder + "/glibc-hwcaps/*").c_str(), GLOB_ONLYDIR, nullptr, &found) == 0)
            for (size_t i = 0; i < found.gl_pathc; ++i)
                addIcuFiles(found.gl_pathv[i], &files);
        globfree(&found);
    }
    return files;
}

}  // namespace EngineLibraries

// Ahead of the C library's in the process (the program exports it): the engine's requests for
// ICU libraries that are not installed fail here at once. Everything else is passed on; in an
// optimised build as a tail call, so the C library sees the real caller (whose own library
// search path it would use; none of the libraries the program loads has one).
extern "C" void* dlopen(const char* file, int mode) noexcept
{
    return EngineLibraries::nextDlopen()(EngineLibraries::requested(file), mode);
}
