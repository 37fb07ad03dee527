#pragma once
// The program's folder: where the ini files, the export folder and often the databases are.
// It is the executable's folder unless the program was started with "--dir DIR".
#include <QString>
#include <QStringList>

class ProgramFolder
{
public:
    // The folder named by "--dir DIR" or "--dir=DIR" in `arguments` (the first entry is the
    // program itself), made absolute; `executableFolder` when there is none.
    static QString FromArguments(const QStringList& arguments, const QString& executableFolder);
    // The folder named by "--dir", made absolute; "" when the arguments name none.
    static QString Named(const QStringList& arguments);

    // The folder for this run (set once at start-up; the current folder until then).
    static QString Path();
    static void Set(const QString& folder);

    // `path` made absolute against `folder` when it is relative; empty stays empty, and a
    // server reference ("host:path") is kept as written.
    static QString Resolve(const QString& path, const QString& folder);
    // The same against the program's folder.
    static QString Resolve(const QString& path) { return Resolve(path, Path()); }
    // A file directly in the program's folder, e.g. "配置.ini".
    static QString FilePath(const QString& fileName) { return Resolve(fileName, Path()); }
};
