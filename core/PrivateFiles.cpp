/*
 * Sets who may read what this process writes. Apply sets the creation mask, Restrict tightens the
 * mode of files that already exist, and GroupOf and ConfigExposureWarning read the shared group
 * and server settings from the folder's 配置.ini. The group named there decides between owner-only
 * modes and modes that also admit the group.
 */
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/IniFile.h"

namespace PrivateFiles {

namespace {

const char* const kConfigFile = "配置.ini";

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The mask applies to the whole process: with 077, new files are 0600 and new folders 0700; with
// 007 they are 0660 and 0770.
void Apply(const QString& sharedGroup)
{
    ::umask(sharedGroup.isEmpty() ? 077 : 007);
}

QString GroupOf(const QString& folder)
{
    IniFile config;
    // A missing or unreadable file loads as empty, so the group comes back as "".
    config.load(QDir(folder).filePath(QString::fromUtf8(kConfigFile)));
    return config.value(QStringLiteral("配置"), QString::fromUtf8(kGroupKey)).trimmed();
}

bool OthersCanRead(const QString& path, const QString& sharedGroup)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // When a group shares the folder, its read bit is allowed and only reading by any other
    // account counts.
    const mode_t readers = sharedGroup.isEmpty() ? (S_IRGRP | S_IROTH) : S_IROTH;
    return (info.st_mode & readers) != 0;
}

bool Restrict(const QString& path, const QString& sharedGroup, QString* error)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0) {
        if (error)
            *error = QStringLiteral("%1：%2").arg(path, SystemError());
        return false;
    }
    // Owner bits and the setuid and sticky bits are kept, and others lose everything. Private also
    // drops the group bits and set-group-id; shared sets group read and write, plus enter for
    // folders. Example: a 0644 file with a group becomes 0660; a 0755 folder without one becomes
    // 0700.
    mode_t mode = info.st_mode & 07777;
    const mode_t group = S_ISDIR(info.st_mode) ? (S_IRGRP | S_IWGRP | S_IXGRP) : (S_IRGRP | S_IWGRP);
    mode &= ~static_cast<mode_t>(S_IRWXO);
    if (sharedGroup.isEmpty())
        mode &= ~static_cast<mode_t>(S_IRWXG | S_ISGID);
    else
        mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | group;
    if (::chmod(name.constData(), mode) != 0) {
        if (error)
            *error = QStringLiteral("%1：%2").arg(path, SystemError());
        return false;
    }
    return true;
}

bool ShareFolderWithGroup(const QString& folder, const QString& group, QString* error)
{
    const QByteArray groupName = group.toLocal8Bit();
    const struct group* entry = ::getgrnam(groupName.constData());
    if (!entry) {
        *error = QStringLiteral("没有名为“%1”的用户组").arg(group);
        return false;
    }
    const QByteArray name = QFile::encodeName(folder);
    // A uid of -1 keeps the owner; the mode set is 2770.
    if (::chown(name.constData(), static_cast<uid_t>(-1), entry->gr_gid) != 0 ||
        ::chmod(name.constData(), S_ISGID | S_IRWXU | S_IRWXG) != 0) {
        *error = QStringLiteral("无法把文件夹“%1”交给用户组“%2”：%3").arg(folder, group, SystemError());
        return false;
    }
    return true;
}

QString ConfigExposureWarning(const QString& folder)
{
    const QString path = QDir(folder).filePath(QString::fromUtf8(kConfigFile));
    IniFile config;
    config.load(path);
    const QString section = QStringLiteral("配置");
    // Only the server kind uses the password; a desktop folder's is the unused default.
    if (config.value(section, QStringLiteral("服务器口令")).isEmpty() ||
        !config.value(section, QStringLiteral("数据库路径")).trimmed().endsWith(QLatin1String("fdb"), Qt::CaseInsensitive))
        return {};
    // The group named in the same file decides which readers count.
    if (!OthersCanRead(path, config.value(section, QString::fromUtf8(kGroupKey)).trimmed()))
        return {};
    return QStringLiteral("安全提示：%1 含服务器口令，本机其他用户也能读取，请在系统设置中改为仅本人可读").arg(path);
}

} // namespace PrivateFiles
