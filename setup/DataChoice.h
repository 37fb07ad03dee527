#pragma once
// Which program folder the program works on when it is started from the desktop menu, without
// "--dir" and without a 配置.ini beside it: the one the user chose in the first-run window,
// remembered in the user's configuration folder (~/.config/qm58). The folders the program makes
// for the user live in the user's data folder (~/.local/share/qm58).
#include <QString>
#include <QStringList>
#include <functional>

namespace DataChoice {

using Say = std::function<void(const QString&)>;

// The file that remembers the chosen folder, and the folder new data is made in. Both follow
// XDG_CONFIG_HOME and XDG_DATA_HOME.
QString ChoiceFile();
QString DataRoot();

// The remembered folder; "" when none was chosen or it no longer holds a 配置.ini.
QString RememberedFolder();
// Remembers `folder` for the next starts. False with `error` when the file cannot be written.
bool Remember(const QString& folder, QString* error);

// The program folder of a start: the one "--dir" names; else the program's own folder when a
// 配置.ini lies beside the program; else the remembered one. "" when the user has to choose.
QString StartFolder(const QStringList& arguments, const QString& executableFolder);

// What 切换数据 says once `folder` is chosen: the choice applies from the next start, unless this
// start's folder came from "--dir" or a 配置.ini beside the program, which keep winning.
QString SwitchedText(const QString& folder, const QStringList& arguments, const QString& executableFolder);

// Why the program cannot work on `folder` ("" when it can): no 配置.ini or no database path in
// it, a database that does not open, or one without the program's tables.
QString FolderProblem(const QString& folder);

// What a choice ended in: the folder to work on, or the message that says why there is none.
struct Outcome {
    QString folder;
    QString error;
    bool Ok() const { return error.isEmpty() && !folder.isEmpty(); }
};

// Listings of the demo agency.
inline constexpr int kDemoListings = 300;

// "新建公司数据": a new empty agency of the desktop kind in the data folder ("公司数据", or
// "公司数据2", … when that name is taken: existing data is never replaced).
Outcome NewCompany(const Say& say = {});
// "打开示例数据": the demo agency in the data folder, made the first time.
Outcome OpenDemo(const Say& say = {});
// "打开已有文件夹": a program folder made earlier (or copied from another workstation).
Outcome OpenExisting(const QString& folder);

// "连接服务器": the agency's databases on a Firebird server.
struct ServerAccess {
    QString server;        // "host" or "host/port"
    QString databasePath;  // the main database's path on the server (or its alias)
    QString picturePath;   // the picture database's; "" for 图片.fdb beside the main one
    QString user;
    QString password;
};
// The message for boxes left empty, in box order; "" when all are filled.
QString CheckServerAccess(const ServerAccess& access);
// Connects to both databases first; only when they open and hold the program's tables is a
// folder made that names them (its 配置.ini, with the password, readable by the user only).
// Nothing is made or remembered when the connection fails.
Outcome ConnectServer(const ServerAccess& access, const Say& say = {});

} // namespace DataChoice
