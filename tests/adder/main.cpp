// Test helper: adds buildings through the store from a process of its own, as one workstation
// does. Two of these at once on one database play two workstations saving in the same seconds.
//
//   qm58_test_adder DATABASE PASSWORD COUNT TAG
//
// Prints "added N failed M" and every failure's message; exits 0 when every add was saved.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: qm58_test_adder DATABASE PASSWORD COUNT TAG\n");
        return 2;
    }
    ServerCredentials credentials;
    credentials.password = args[2];
    if (!ConnectSharedDb(args[1], QString(), credentials)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(SharedDb().connection.LastError()));
        return 2;
    }
    Session().OperatorId = QStringLiteral("1001");
    Session().LoggedIn = true;
    LoadNumberPrefixes();
    const int count = args[3].toInt();
    const QString tag = args[4];
    int added = 0, failed = 0;
    for (int i = 0; i < count; ++i) {
        BuildingRecord r;
        r.name = QStringLiteral("%1楼%2").arg(tag).arg(i);
        r.address = QStringLiteral("%1路%2号").arg(tag).arg(i);
        QElapsedTimer timer;
        timer.start();
        const RecordOutcome o = AddBuilding(r, false);
        if (o.Done()) {
            ++added;
        } else {
            ++failed;
            std::fprintf(stderr, "%s (%lld ms): %s\n", qPrintable(r.name), qlonglong(timer.elapsed()),
                         qPrintable(o.message));
        }
    }
    std::printf("added %d failed %d\n", added, failed);
    CloseSharedDb();
    return failed == 0 ? 0 : 1;
}
