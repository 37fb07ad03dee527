/*
 * Records and checks, per program folder, the ISO date of the last tidying. The date is kept in
 * the ini file that DataChoice::ChoiceFile names, under a key made from the folder's digest.
 */
#include "app/DailyTidying.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "setup/DataChoice.h"

namespace DailyTidying {

namespace {

// A folder's key: its path's digest (a path's slashes would make groups of the settings).
QString key(const QString& programFolder)
{
    // The path is made absolute and cleaned before hashing, so spellings of the same folder such
    // as a/./b and a/b give one key.
    const QString path = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    return QStringLiteral("tidied/")
        + QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

bool DoneOn(const QString& programFolder, const QDate& day)
{
    const QString file = DataChoice::ChoiceFile();
    // Without the file nothing was recorded, so the answer is false without reading any settings.
    if (!QFileInfo::exists(file))
        return false;
    return QSettings(file, QSettings::IniFormat).value(key(programFolder)).toString() == day.toString(Qt::ISODate);
}

bool RecordDone(const QString& programFolder, const QDate& day)
{
    const QString file = DataChoice::ChoiceFile();
    // The file's folder is created first; if that fails, the answer is false before any settings
    // are opened.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key(programFolder), day.toString(Qt::ISODate));
    // sync writes at once, so status tells whether the file could be written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace DailyTidying
