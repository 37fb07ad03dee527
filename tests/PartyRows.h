#pragma once
// Small rows of listings, buildings and customers for the tests of the windows that pick
// them (reservations, viewings, deals).
#include <QString>

#include "db/AppDatabase.h"
#include "db/SqlDialect.h"

namespace PartyRows {

inline bool Run(const QString& sql)
{
    const bool ok = ExecuteSql(sql);
    EXPECT_TRUE(ok) << sql.toStdString() << " : " << SharedDb().connection.LastError().toStdString();
    return ok;
}

inline void Building(const QString& id, const QString& name)
{
    Run(QStringLiteral("INSERT INTO lpxx (lp_id,lp_name) VALUES (%1,%2)").arg(SqlQuoted(id), SqlQuoted(name)));
}

// A listing of building `building`, with its pinyin key, status and deal type.
inline void Listing(const QString& id, const QString& name, const QString& py, const QString& status,
                    const QString& type = QStringLiteral("出租"), const QString& building = QStringLiteral("LP1"))
{
    Run(QStringLiteral("INSERT INTO fyxx (fy_id,lp_id,fy_name,fy_py,fy_zt,fy_lx,fy_szld,fy_mphm,fy_fjmj,fy_zljg,"
                       "fy_gpdj,fy_gpzj) VALUES (%1,%2,%3,%4,%5,%6,'3栋','301','88','2500','12000','105.6')")
            .arg(SqlQuoted(id), SqlQuoted(building), SqlQuoted(name), SqlQuoted(py), SqlQuoted(status),
                 SqlQuoted(type)));
}

inline void Customer(const QString& id, const QString& name, const QString& py, const QString& phone)
{
    Run(QStringLiteral("INSERT INTO khxx (kh_id,kh_name,kh_py,kh_xldh,kh_xb,kh_md) VALUES (%1,%2,%3,%4,'男','求租')")
            .arg(SqlQuoted(id), SqlQuoted(name), SqlQuoted(py), SqlQuoted(phone)));
}

}  // namespace PartyRows
