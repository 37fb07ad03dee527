/*
 * Finds and loads the spreadsheet module once per run, returning its entry table or why it could
 * not be used. The candidate paths are tried in order; the first library whose entry point yields
 * a table of the expected version wins and stays loaded. Each rejected path is noted with its
 * reason for the error text.
 */
#include "grid/SheetModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <mutex>

namespace {

constexpr const char* kModuleFile = "qm58-sheets.so";

QStringList candidatePaths()
{
    QStringList paths;
    // Without an application instance no path can be derived, so loading reports the module as not
    // found.
    if (!QCoreApplication::instance())
        return paths;
    // Beside the program in a build (one folder up for its test and benchmark programs), and
    // where the package puts it: <prefix>/bin/qm58 loads <prefix>/<libdir>/qm58/qm58-sheets.so.
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString file = QLatin1String(kModuleFile);
    paths << dir.filePath(file) << dir.filePath(QStringLiteral("../") + file)
          << dir.filePath(QStringLiteral("../" QM58_SHEET_MODULE_LIBDIR "/qm58/") + file);
    return paths;
}

struct Loaded
{
    const SheetModuleApi* api = nullptr;
    QString error;
};

Loaded load()
{
    Loaded loaded;
    QStringList tried;
    for (const QString& path : candidatePaths()) {
        if (!QFileInfo(path).isFile())
            continue;
        // Kept loaded for the rest of the run: what it hands out lives in it.
        auto* library = new QLibrary(QFileInfo(path).absoluteFilePath());
        using Entry = const SheetModuleApi* (*)();
        const auto entry = reinterpret_cast<Entry>(library->resolve(QM58_SHEET_MODULE_ENTRY));
        const SheetModuleApi* api = entry ? entry() : nullptr;
        // A library of another version is unloaded and the next path tried.
        if (api && api->version == kSheetModuleVersion) {
            loaded.api = api;
            return loaded;
        }
        tried << (api ? QStringLiteral("%1（版本不符）").arg(path) : path + QStringLiteral("（") + library->errorString()
                                                                      + QStringLiteral("）"));
        library->unload();
        delete library;
    }
    // An empty list means no candidate file existed; otherwise it lists each path and why it
    // failed.
    loaded.error = tried.isEmpty()
                       ? QStringLiteral("找不到程序的表格组件 %1").arg(QLatin1String(kModuleFile))
                       : QStringLiteral("程序的表格组件无法使用：") + tried.join(QStringLiteral("；"));
    return loaded;
}

}  // namespace

const SheetModuleApi* LoadSheetModule(QString* error)
{
    static std::once_flag once;
    static Loaded loaded;
    // The outcome, failure included, is cached: later calls never retry the search.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.api && error)
        *error = loaded.error;
    return loaded.api;
}
