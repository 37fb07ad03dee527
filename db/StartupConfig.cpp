/*
 * Fills a StartupConfig from two ini files in the given folder: the main file's "配置" section gives
 * both database paths, the server user and password and the new operator's initial password, and
 * the second file gives the background path. Every path goes through ProgramFolder::Resolve with
 * the folder, and a user or password key that is absent or blank leaves the credential's default
 * in place.
 */
#include "db/StartupConfig.h"

#include <QDir>

#include "core/IniFile.h"
#include "core/ProgramFolder.h"

StartupConfig StartupConfig::Read(const QString& folder)
{
    StartupConfig config;
    const QDir dir(folder);

    IniFile main;
    main.load(dir.filePath(QString::fromUtf8(kConfigFile)));
    const QString section = QStringLiteral("配置");
    config.databasePath =
        ProgramFolder::Resolve(main.value(section, QStringLiteral("数据库路径")), folder);
    config.picturePath =
        ProgramFolder::Resolve(main.value(section, QStringLiteral("图片数据库路径")), folder);
    const QString user = main.value(section, QStringLiteral("服务器用户"));
    const QString password = main.value(section, QStringLiteral("服务器口令"));
    if (!user.isEmpty())
        config.credentials.user = user;
    if (!password.isEmpty())
        config.credentials.password = password;
    config.initialPassword = main.value(section, QStringLiteral("新操作员初始口令"));
    if (config.initialPassword.isEmpty())
        config.initialPassword = QStringLiteral("123");

    IniFile other;
    other.load(dir.filePath(QString::fromUtf8(kOtherConfigFile)));
    config.backgroundPath = ProgramFolder::Resolve(
        other.value(QStringLiteral("其它配置"), QStringLiteral("背景图路径")), folder);
    return config;
}
