#pragma once
// A realistic sample agency for trying the program out and for measuring it on large data.
#include <QDateTime>
#include <functional>

#include "setup/SeedDb.h"

struct DemoCounts {
    qint64 buildings = 0, landlords = 0, listings = 0, customers = 0, deals = 0, holds = 0,
           viewings = 0, followUps = 0, logs = 0, pictures = 0;
};

// Fills `main` (with the defaults already in it) and `pictures` with a sample agency of
// `listings` listings and everything around them: buildings, landlords, customers, deals of
// both kinds, holds open and lapsed, viewings with fees, follow-ups (some due), rentals past
// their end date, extra operators and log rows (some older than 90 days). All dates lie in
// the two years before `now`. The same arguments always give the same data.
// Throws SeedError.
DemoCounts FillDemo(SeedDb& main, SeedDb& pictures, qint64 listings, const QDateTime& now,
                    const std::function<void(const QString&)>& progress);
