#include "app/StartupSteps.h"

#include <QtDebug>

#include "admin/AppConfig.h"
#include "admin/LookupLists.h"
#include "admin/OperationLog.h"
#include "app/DailyTidying.h"
#include "app/StartupTasks.h"
#include "core/ProgramFolder.h"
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
    // Once a day (DailyTidying): the first start of the day tidies, the others open nothing.
    tasks.RegisterBackground(
        QString::fromUtf8(StartupTasks::kPruneLog),
        [] {
            return [target = SharedDbTarget(), folder = ProgramFolder::Path()] {
                const QDate today = QDate::currentDate();
                const ThreadDatabase database(target);
                if (!database.IsOpen())
                    return;
                bool done = PruneLog();
                done = PruneNumberClaims(SharedDb().connection) && done;
                // Pictures of new listings whose save was cut off (a day's grace for saves under way).
                done = RemoveOrphanPictures().has_value() && done;
                // Not noted when a part failed: the next start tries again.
                if (done && !DailyTidying::RecordDone(folder, today))
                    qWarning("the day of the tidying could not be noted: the next start tidies again");
            };
        },
        [] { return !DailyTidying::DoneOn(ProgramFolder::Path(), QDate::currentDate()); });
    // On a connection of its own beside the window: a folder with many lapsed holds re-matches
    // every listing it puts back on offer.
    tasks.RegisterBackground(
        QString::fromUtf8(StartupTasks::kReleaseLapsedHolds),
        [] {
            return [target = SharedDbTarget()] {
                const ThreadDatabase database(target);
                if (database.IsOpen())
                    ReleaseLapsedHolds();
            };
        },
        // Most starts find none: one row looked for by the open holds' index.
        [] { return AnyLapsedHolds().value_or(true); });
    tasks.Register(QString::fromUtf8(StartupTasks::kLoadSettings), [] { LoadSettings(); });
    // The grid is part of the program itself: nothing to install.
    tasks.Register(QString::fromUtf8(StartupTasks::kGridAvailable), [] {});
    // Databases made by earlier versions get the indexes the lists now read by.
    tasks.Register(QStringLiteral("list indexes"), [] { EnsureListIndexes(SharedDb().connection); });
}
