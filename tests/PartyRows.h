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

// A customer as the deal tests use them: phone 13900000000, male, no deal yet.
inline void DealCustomer(const QString& id, const QString& name, const QString& purpose)
{
    Run(QStringLiteral("INSERT INTO khxx (kh_id, kh_name, kh_md, kh_xldh, kh_xb, kh_wcjd) VALUES (%1, %2, %3, "
                       "'13900000000', '男', '未')")
            .arg(SqlQuoted(id), SqlQuoted(name), SqlQuoted(purpose)));
}

// A listing of building LP1 with every figure a deal reads: rent 2800 over a floor of 2500.9,
// 101.5 万元 over 80 ㎡ discounted by 5 %.
inline void DealListing(const QString& id, const QString& name, const QString& type, const QString& status)
{
    Run(QStringLiteral("INSERT INTO fyxx (fy_id, lp_id, fy_name, fy_lx, fy_zt, fy_szld, fy_mphm, fy_fjmj, fy_zljg, "
                       "fy_zldj, fy_zlfg, fy_zlqzsj, fy_zlmzq, fy_gpdj, fy_gpzj, fy_zkff, fy_zknr, fy_sjdj, fy_sjzj) "
                       "VALUES (%1, 'LP1', %2, %3, %4, '3', '501', '80', '2800', '2500.9', '押一付三', '6', '无', "
                       "'12687.5', '101.5', '百分比', '5', '12053', '96.4250')")
            .arg(SqlQuoted(id), SqlQuoted(name), SqlQuoted(type), SqlQuoted(status)));
}

}  // namespace PartyRows
