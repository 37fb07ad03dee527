#pragma once
// What every new program folder holds: the ini files and the default rows of the database.
#include <QList>
#include <QString>
#include <QStringList>

#include "setup/SeedDb.h"

struct LookupDefaults {
    const char* table;
    QStringList entries;
};

// The 13 lookup tables with their starting entries, in the order the editing window shows them.
const QList<LookupDefaults>& DefaultLookups();
// The entries of one lookup table (empty for an unknown name).
QStringList DefaultLookup(const char* table);

inline constexpr const char* kAdminId = "1001";
inline constexpr const char* kAdminName = "管理员";
inline constexpr const char* kInitialPassword = "123";

// File names inside the folder, chosen by kind.
QString MainDatabaseName(DbKind kind);
QString PictureDatabaseName(DbKind kind);

// "配置.ini" and "其它配置.ini" (GBK, CRLF), naming the group that shares the folder when there
// is one, and the databases `mainPath` and `picturePath` when given (a server's), else the
// folder's own files of `kind`. False with `error` when a file cannot be written.
bool WriteConfigFiles(const QString& folder, DbKind kind, const ServerCredentials& credentials,
                      const QString& group, QString* error, const QString& mainPath = {},
                      const QString& picturePath = {});

// Lookup entries, numbering prefixes, the settings row and the administrator with all 52
// permissions. Throws SeedError.
void SeedDefaults(SeedDb& db);

// The 52 permission rows of one operator (1 for the names in `held`, 0 for the others), in
// permission order.
void SeedPermissions(Inserter& levels, const QString& operatorId, const QStringList& held);
