#pragma once
// Deleting a listing from the listing list.
#include <QString>

#include "records/RecordOutcome.h"

class DbConnection;

// Refused ("房源已被使用无法删除") while a deal, reservation or viewing names the listing.
// Otherwise its follow-ups, its row and the log row " [删除房源] " + its name go in one
// transaction on the shared connection; its pictures are deleted in a transaction of the
// picture database that is committed only after that one, so a refused or failed delete leaves
// every picture in place. Done with "删除成功！", or Failed with "删除失败：…" (also when the
// listing went but its pictures could not be deleted). The building, the landlord and other
// listings are never touched.
RecordOutcome DeleteListing(const QString& id, DbConnection& pictures);
// The same on a picture connection of its own.
RecordOutcome DeleteListing(const QString& id);
