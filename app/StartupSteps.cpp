#include "app/StartupSteps.h"

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "app/StartupTasks.h"
#include "db/AppDatabase.h"
#include "db/ListIndexes.h"
#include "db/NumberClaims.h"
#include "records/listings/ListingPictures.h"
#include "records/reservations/HoldStore.h"

void RegisterStartupSteps(StartupTasks& tasks)
{
    tasks.Register(QString::fromUtf8(StartupTasks::kLookupLists), [] { LoadLookupLists(); });
    tasks.Register(QString::fromUtf8(StartupTasks::kNumberingPrefixes), [] { LoadNumberPrefixes(); });
    // On connections of its own beside the window: on the server kind, opening the picture
    // database is an attachment of its own that the window need not wait for.
    tasks.RegisterBackground(QString::fromUtf8(StartupTasks::kPruneLog), [] {
        return [target = SharedDbTarget()] {
            const ThreadDatabase database(target);
            if (!database.IsOpen())
                return;
            PruneLog();
            PruneNumberClaims(SharedDb().connection);
            // Pictures of new listings whose save was cut off (a day's grace for saves under way).
            RemoveOrphanPictures();
        };
    });
    // On a connection of its own beside the window: a folder with many lapsed holds re-matches
    // every listing it puts back on offer.
    tasks.RegisterBackground(QString::fromUtf8(StartupTasks::kReleaseLapsedHolds), [] {
        return [target = SharedDbTarget()] {
            const ThreadDatabase database(target);
            if (database.IsOpen())
                ReleaseLapsedHolds();
        };
    });
    tasks.Register(QString::fromUtf8(StartupTasks::kLoadSettings), [] { LoadSettings(); });
    // The grid is part of the program itself: nothing to install.
    tasks.Register(QString::fromUtf8(StartupTasks::kGridAvailable), [] {});
    // Databases made by earlier versions get the indexes the lists now read by.
    tasks.Register(QStringLiteral("list indexes"), [] { EnsureListIndexes(SharedDb().connection); });
}
