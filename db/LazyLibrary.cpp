/*
 * Opens each named library at most once per process and keeps its handle or the loader's error in
 * one map guarded by a mutex. Symbol and Load both go through that cache, so a failed load is
 * remembered, not retried.
 */
#include "db/LazyLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string_view>

namespace LazyLibrary {

namespace {

struct Loaded
{
    void* handle = nullptr;
    std::string error;
};

const Loaded& library(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, Loaded, std::less<>> libraries;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = libraries.find(std::string_view(name));
    if (found != libraries.end())
        return found->second;
    Loaded l;
    l.handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
    if (!l.handle) {
        const char* why = dlerror();
        l.error = why ? why : name;
    }
    // Map entries never move, so the returned reference stays valid after later inserts.
    return libraries.emplace(name, std::move(l)).first->second;
}

}  // namespace

void* Symbol(const char* name, const char* function)
{
    const Loaded& l = library(name);
    return l.handle ? dlsym(l.handle, function) : nullptr;
}

bool Load(const char* name, std::string* error)
{
    const Loaded& l = library(name);
    if (!l.handle && error)
        *error = l.error;
    return l.handle != nullptr;
}

}  // namespace LazyLibrary
