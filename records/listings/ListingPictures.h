#pragma once
// The pictures of listings: table fyimg of the picture database, one row per picture holding
// the image file's bytes unchanged, numbered NumberStamp() + "-" + a running number.
//
// The picture database is a second file of the main database's kind. Every window that works
// on pictures opens its own connection to it (OpenPictureDatabase); the shared connection never
// reaches it. The functions below take that connection and re-open it when it was lost.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "records/RecordOutcome.h"

class DbConnection;

struct ListingPicture
{
    QString id;        // img_id
    QByteArray bytes;  // img_main
};

// Opens `connection` on the picture database: the main database's kind and credentials with
// the path of "图片数据库路径". False (with the reason in its LastError()) when it cannot.
bool OpenPictureDatabase(DbConnection& connection);

// Every picture of the listing, read in one query, in the order they were stored (by number).
// Empty, with the engine's text in *error, when they cannot be read.
QList<ListingPicture> LoadListingPictures(DbConnection& pictures, const QString& listingId,
                                          QString* error = nullptr);
// How many pictures the listing has; nullopt when they cannot be counted.
std::optional<int> CountListingPictures(DbConnection& pictures, const QString& listingId);

// Stores one picture of a stored listing at once. Its number is NumberStamp() + "-" + the running
// number after the highest taken in that second, so pictures added within one second (here or
// on another workstation) never share a number. Done with the new number as id, or Failed with
// "保存失败：…".
RecordOutcome AddListingPicture(DbConnection& pictures, const QString& listingId, const QByteArray& bytes);

// Deletes one picture by its own number and its listing's number. A picture that is already
// gone counts as deleted. Failed with "删除失败：…".
RecordOutcome DeleteListingPicture(DbConnection& pictures, const QString& listingId, const QString& pictureId);

// Deletes every picture of the listing in one statement. When `pictures` is inside a
// transaction the statement joins it, so the caller can commit it together with the listing's
// own delete. Failed with "删除失败：…".
RecordOutcome DeleteListingPictures(DbConnection& pictures, const QString& listingId);
// The same on a connection of its own.
RecordOutcome DeleteListingPictures(const QString& listingId);

// Stores the pictures collected for a new listing, in list order, as rows t-1, t-2, … sharing
// one time stamp t (after the running numbers already taken in that second), all in one
// transaction: either every picture is stored or none. Done (id: the listing number) also when
// there is nothing to store; Failed with "保存失败：…".
RecordOutcome StorePendingPictures(DbConnection& pictures, const QString& listingId,
                                   const QList<QByteArray>& pending);
// The same on a connection of its own.
RecordOutcome StorePendingPictures(const QString& listingId, const QList<QByteArray>& pictures);
// The pictures of a listing being added (its number not yet committed), on a connection of its
// own: pictures that a save cut off under the same number left behind are replaced in the same
// transaction, so the new listing shows only its own.
RecordOutcome StoreNewListingPictures(const QString& listingId, const QList<QByteArray>& pictures);

// Pictures that no listing names are left behind only when a program ended between storing a
// new listing's pictures and committing the listing (or between deleting a listing and its
// pictures). Removes those whose number is older than `grace` (their save is long over; a save
// in progress on another workstation is younger), checking the listings in the main database.
// The number of pictures removed; nullopt when either database could not be read or written.
std::optional<int> RemoveOrphanPictures(DbConnection& pictures, const QDateTime& now, qint64 graceSeconds);
// At start-up, on a connection of its own: a day's grace.
std::optional<int> RemoveOrphanPictures();
