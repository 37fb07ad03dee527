#pragma once
// What start-up reads from the ini files in the program's folder.
#include <QString>

#include "db/SqlDialect.h"

struct StartupConfig
{
    static constexpr const char* kConfigFile = "配置.ini";
    static constexpr const char* kOtherConfigFile = "其它配置.ini";

    QString databasePath;        // "配置" / "数据库路径", absolute
    QString picturePath;         // "配置" / "图片数据库路径", absolute
    QString backgroundPath;      // "其它配置" / "背景图路径", absolute; empty for none
    ServerCredentials credentials; // "配置" / "服务器用户", "服务器口令"; defaults when empty
    QString initialPassword;     // "配置" / "新操作员初始口令"; "123" when empty

    // Reads both files in `folder`. Missing files or keys give empty paths (the connection
    // then fails and says so); relative paths are taken relative to `folder`.
    static StartupConfig Read(const QString& folder);
};
