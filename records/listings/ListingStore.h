#pragma once
// Loading, adding and changing one listing (table fyxx) on the shared connection. Rows are
// found by their number fy_id; every typed text reaches the SQL quoted or bound. A new
// listing with its new building, new landlord and log rows is written in one transaction:
// a refused or failed add leaves none of them behind.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

#include "records/RecordOutcome.h"
#include "records/listings/ListingRecord.h"

// The write rule: the columns of fyxx the form writes, with their values, in order.
//  - always: fy_name, fy_py, fy_zt (on offer by the type), fy_lx, fy_szld, fy_szdy, fy_mphm,
//    fy_lc and fy_zc ("0" for an empty box), fy_ldlx, fy_fwyt, fy_xxly, fy_hxjg, fy_fwcx,
//    fy_zjlx, fy_zjhm, fy_fjxx, fy_ckxx, fy_ysxx, fy_wtfs, fy_fwzt, fy_snss, fy_zhdj, fy_bzxx;
//    fy_fjmj (租赁面积 for 出租, 建筑面积 otherwise); fy_zljg, fy_zldj, fy_gpdj, fy_gpzj ("0" for
//    an empty box);
//  - types 出租 and 租售: fy_zlfg, fy_zlqzsj, fy_zlmzq, fy_zlrzsj;
//  - types 出售 and 租售: fy_tnmj, fy_gtmj, fy_dfbl, fy_symj, fy_ytmj, fy_zkff, fy_zknr, fy_sjdj,
//    fy_sjzj.
// Columns of a group the type does not cover are left out, so a changed listing keeps their
// stored values. Number, building, landlord and bookkeeping columns are the windows' business.
QList<QPair<QString, QVariant>> ListingColumnValues(const ListingRecord& record);

// The listing with this number, its building's boxes and its landlord's name (the landlord's
// telephone is shown only through ViewListing); nullopt when there is none.
std::optional<ListingRecord> LoadListing(const QString& id);

// Opening the edit or view window: the listing as LoadListing reads it, and one landlord
// contact view counted; the phone box shows the landlord's telephone when the view may be
// shown, "查看超次" otherwise.
struct ListingView
{
    RecordOutcome outcome;    // the counted contact view
    std::optional<ListingRecord> record;
};
ListingView ViewListing(const QString& id);

// Adds a new listing from the new-listing window. Checks; the number (typed when
// self-numbered, else a new number from the numbering, never one in use); when no stored
// building was taken (record.buildingId empty) a new building from the building boxes, when no
// stored landlord was taken (record.landlordId empty) a new landlord; the duplicate test on
// number, name, or building + 楼栋 + 单元 + 门牌号码 ("房源信息重复！"); the row by the write rule
// with building, landlord and recording operator; the log entry " [添加新房源] " + name. All in
// one transaction. The outcome's id is the listing number.
// The pictures collected for it are stored in the picture database before the listing's
// transaction commits, and are removed again when that commit fails: a program that ends
// between the two leaves only pictures that no listing names (RemoveOrphanPictures), never a
// listing without its pictures. When the pictures cannot be stored, nothing is.
RecordOutcome AddListing(const ListingRecord& record, bool selfNumbered, const QList<QByteArray>& pictures = {});

// Saves the edit window: the checks (without "自编"); a name that differs from `loadedName` must
// not belong to another listing ("房源名称重复！"); the row with fy_id = changed.id gets the
// write rule's columns, the changing operator and the change time; the log entry " [修改房源] "
// + name. Number, building, landlord, recording operator and time never change here.
RecordOutcome SaveListingChanges(const QString& loadedName, const ListingRecord& changed);
