/*
 * Keeps one folder for the whole process in a function-local static, which Set fills and Path
 * reads. Path gives the current folder until Set is called. FromArguments and Named find "--dir"
 * on the command line, and Resolve turns relative settings into paths inside a given folder.
 */
#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString& Folder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder::FromArguments(const QStringList& arguments, const QString& executableFolder)
{
    const QString named = Named(arguments);
    return named.isEmpty() ? QDir::cleanPath(QDir(executableFolder).absolutePath()) : named;
}

QString ProgramFolder::Named(const QStringList& arguments)
{
    static const QString option = QStringLiteral("--dir");
    static const QString optionEq = QStringLiteral("--dir=");
    QString chosen;
    // Index 0, the program itself, is skipped. Later options win: "--dir a --dir=b" gives b, and a
    // "--dir" with nothing after it is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == option && i + 1 < arguments.size())
            chosen = arguments[++i];
        else if (arg.startsWith(optionEq))
            chosen = arg.mid(optionEq.size());
    }
    if (chosen.isEmpty())
        return {};
    // A relative folder is taken against the current folder at the time of the call.
    return QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
}

QString ProgramFolder::Path()
{
    // Before Set, each call reads the current folder again, so a change of current folder changes
    // the result.
    return Folder().isEmpty() ? QDir::currentPath() : Folder();
}

void ProgramFolder::Set(const QString& folder)
{
    Folder() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString ProgramFolder::Resolve(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return path;
    // "host:path" and "host/port:path" reach a database server, and a drive letter names
    // another machine's disk: neither is a path in this folder.
    if (path.contains(QLatin1Char(':')))
        return path;
    // Settings written on Windows may use backslashes.
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isAbsolute())
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir(folder).absoluteFilePath(p));
}
