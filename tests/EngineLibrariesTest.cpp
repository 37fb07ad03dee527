/*
 * Tests the helpers behind the program's dlopen for the engine. IsIcuName accepts only a bare
 * libicuuc, libicui18n or libicudata name followed by ".so." and a non-empty suffix. FailsAtOnce
 * is true for such a name when it is not among the installed ICU files, and only if some ICU file
 * was found. LoaderFolders joins the library path, the loader configuration and system folders.
 * IcuFilesIn collects the installed ICU names that the check compares against.
 */
#include "db/EngineLibraries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first. An empty text leaves an empty file, which is enough
// for the file scans below.
void writeFile(const QString& path, const QByteArray& text = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(EngineLibrariesTest, OnlyIcuLibrariesThatAreNotInstalledFailAtOnce)
{
    const std::set<std::string> installed{"libicuuc.so.72", "libicuuc.so.72.1", "libicui18n.so.72"};
    struct Case {
        const char* name;
        bool icu;
        bool failsAtOnce;
    } cases[] = {
        {"libicuuc.so.72", true, false},       // the installed one loads as before
        {"libicui18n.so.72", true, false},
        {"libicuuc.so.7_2", true, true},       // spellings the engine tries that are not there
        {"libicuuc.so.419", true, true},
        {"libicui18n.so.5", true, true},
        {"libicudata.so.63", true, true},
        {"/usr/lib/libicuuc.so.5", false, false},   // a path is opened as given
        {"libm.so.6", false, false},
        {"libicuuc.so", false, false},
        {"libicu.so.72", false, false},
        {"libicuuc.so.", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineLibraries::IsIcuName(c.name), c.icu) << c.name;
        EXPECT_EQ(EngineLibraries::FailsAtOnce(c.name, installed), c.failsAtOnce) << c.name;
    }
    // With an empty installed set nothing is refused, so the request is left to the loader's own
    // search.
    EXPECT_FALSE(EngineLibraries::FailsAtOnce("libicuuc.so.5", {})) << "with no ICU found, the loader searches itself";
}

TEST(EngineLibrariesTest, FoldersComeFromTheLibraryPathTheLoaderConfigurationAndTheSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The "=libc6" suffix, hwcap lines, blank lines and comments are dropped. The include line
    // expands in place, before the later entries, taking only *.conf files in name order: a before
    // b.
    writeFile(root + "/ld.so.conf", "# comment\ninclude conf.d/*.conf\n/opt/one=libc6 /opt/two\n"
                                    "hwcap 1 skipped\n   \n/opt/three # trailing comment\n");
    writeFile(root + "/conf.d/a.conf", "/opt/a1,/opt/a2\n");
    writeFile(root + "/conf.d/b.conf", "/opt/b\n");
    writeFile(root + "/conf.d/skipped.txt", "/opt/not-a-conf\n");

    const std::vector<std::string> folders =
        EngineLibraries::LoaderFolders("/env/x:/env/y;;/env/z", (root + "/ld.so.conf").toStdString());
    const std::vector<std::string> head{"/env/x", "/env/y", "/env/z", "/opt/a1", "/opt/a2", "/opt/b",
                                        "/opt/one", "/opt/two", "/opt/three"};
    ASSERT_GE(folders.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + long(head.size())), head);
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/lib"), folders.end());
    EXPECT_EQ(std::find(folders.begin(), folders.end(), "/opt/not-a-conf"), folders.end());

    const std::vector<std::string> without = EngineLibraries::LoaderFolders(nullptr, (root + "/missing.conf").toStdString());
    // With no library path and no readable configuration, the list starts with the system folders.
    EXPECT_EQ(without.front(), "/lib/x86_64-linux-gnu");
}

TEST(EngineLibrariesTest, IcuFilesAreFoundInTheFoldersAndTheirProcessorSubfolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    writeFile(root + "/a/libicuuc.so.99");
    writeFile(root + "/a/libz.so.1");
    writeFile(root + "/a/glibc-hwcaps/x86-64-v3/libicui18n.so.99");
    writeFile(root + "/b/tls/libicudata.so.99");

    const std::set<std::string> files = EngineLibraries::IcuFilesIn(
        {(root + "/a").toStdString(), (root + "/b").toStdString(), (root + "/missing").toStdString()});
    EXPECT_EQ(files, (std::set<std::string>{"libicudata.so.99", "libicui18n.so.99", "libicuuc.so.99"}));
}

// This process defines dlopen as the program does: the engine's ICU requests go through it.
TEST(EngineLibrariesTest, TheProcessAnswersMissingIcuAtOnceAndLoadsEverythingElse)
{
    const std::set<std::string> installed =
        EngineLibraries::IcuFilesIn(EngineLibraries::LoaderFolders(std::getenv("LD_LIBRARY_PATH"), "/etc/ld.so.conf"));
    std::string icu;
    // "libicuuc.so." is 12 characters long, so a name qualifies only when no dot follows the major
    // version. That picks "libicuuc.so.72" over "libicuuc.so.72.1".
    for (const std::string& name : installed)
        if (name.rfind("libicuuc.so.", 0) == 0 && name.find('.', 12) == std::string::npos)
            icu = name;
    ASSERT_FALSE(icu.empty()) << "Qt brings an ICU of its own";

    // Clears any pending loader error, so the error read next belongs to the failed call.
    dlerror();
    EXPECT_EQ(dlopen("libicuuc.so.4_19", RTLD_NOW), nullptr);
    const char* error = dlerror();
    ASSERT_NE(error, nullptr) << "the engine reads the loader's error as after any failed search";
    // The refused request reports a path under /dev/null, which shows it was answered at once
    // rather than searched for.
    EXPECT_NE(std::string(error).find("/dev/null/libicuuc.so.4_19"), std::string::npos) << error;

    void* loaded = dlopen(icu.c_str(), RTLD_NOW);
    EXPECT_NE(loaded, nullptr) << icu << ": " << dlerror();
    if (loaded)
        dlclose(loaded);
    // A library outside ICU passes through to the real loader.
    void* other = dlopen("libm.so.6", RTLD_NOW);
    EXPECT_NE(other, nullptr);
    if (other)
        dlclose(other);
}

}  // namespace
