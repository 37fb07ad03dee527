// Test and benchmark helper: adds records through the stores from a process of its own, as one
// workstation does. Several of these at once on one database play workstations saving in the
// same seconds.
//
//   qm58_test_adder DATABASE PASSWORD COUNT TAG [KINDS [PICTURE-DATABASE]]
//
// KINDS: letters of what to add in turn, "b" buildings (default), "l" listings (each with its
// own new building and landlord), "p" such listings with two pictures each (their bytes name
// the listing), "c" customers; COUNT adds of each. Prints
//   added N failed M
//   ms <the time of every add, in milliseconds, space-separated>
// and every failure's message on stderr; exits 0 when every add was saved.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "admin/LookupLists.h"
#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"
#include "records/customers/CustomerStore.h"
#include "records/listings/ListingRules.h"
#include "records/listings/ListingStore.h"

namespace {

// A telephone number of its own for record i of the workstation tagged `tag` (its trailing
// number tells workstations apart): stores refuse a second landlord or customer with one.
QString telephone(const char* head, const QString& tag, int i)
{
    qsizetype digits = tag.size();
    while (digits > 0 && tag.at(digits - 1).isDigit())
        --digits;
    const int station = tag.mid(digits).toInt();
    return QString::fromLatin1(head) + QStringLiteral("%1%2").arg(station % 1000, 3, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0'));
}

BuildingRecord building(const QString& tag, int i)
{
    BuildingRecord r;
    r.name = QStringLiteral("%1楼%2").arg(tag).arg(i);
    r.address = QStringLiteral("%1路%2号").arg(tag).arg(i);
    return r;
}

ListingRecord listing(const QString& tag, int i)
{
    ListingRecord r;
    r.dealType = DealTypeText::Rent;
    r.name = QStringLiteral("%1房%2").arg(tag).arg(i);
    r.buildingName = QStringLiteral("%1苑%2").arg(tag).arg(i);
    r.buildingAddress = QStringLiteral("%1街%2号").arg(tag).arg(i);
    r.landlordName = QStringLiteral("%1东%2").arg(tag).arg(i);
    r.landlordPhone = telephone("139", tag, i);
    r.rentArea = QStringLiteral("90");
    r.rent = QStringLiteral("2500");
    r.rentFloor = QStringLiteral("2300");
    r.minimumTerm = QStringLiteral("12");
    return r;
}

CustomerRecord customer(const QString& tag, int i)
{
    CustomerRecord r;
    r.name = QStringLiteral("%1客%2").arg(tag).arg(i);
    r.telephone = telephone("137", tag, i);
    r.purpose = CustomerPurpose::Rent;
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5 || args.size() > 7) {
        std::fprintf(stderr, "usage: qm58_test_adder DATABASE PASSWORD COUNT TAG [KINDS [PICTURE-DATABASE]]\n");
        return 2;
    }
    ServerCredentials credentials;
    credentials.password = args[2];
    if (!ConnectSharedDb(args[1], args.value(6), credentials)) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(SharedDb().connection.LastError()));
        return 2;
    }
    Session().OperatorId = QStringLiteral("1001");
    Session().LoggedIn = true;
    LoadNumberPrefixes();
    const int count = args[3].toInt();
    const QString tag = args[4];
    const QString kinds = args.size() >= 6 ? args[5] : QStringLiteral("b");
    int added = 0, failed = 0;
    QStringList times;
    for (int i = 0; i < count; ++i) {
        for (const QChar kind : kinds) {
            QElapsedTimer timer;
            timer.start();
            RecordOutcome o;
            QString name;
            if (kind == QLatin1Char('l') || kind == QLatin1Char('p')) {
                const ListingRecord r = listing(tag, i);
                name = r.name;
                QList<QByteArray> pictures;
                if (kind == QLatin1Char('p'))
                    pictures = {(r.name + QStringLiteral("的图1")).toUtf8(), (r.name + QStringLiteral("的图2")).toUtf8()};
                o = AddListing(r, false, pictures);
            } else if (kind == QLatin1Char('c')) {
                const CustomerRecord r = customer(tag, i);
                name = r.name;
                o = AddCustomer(r, false);
            } else {
                const BuildingRecord r = building(tag, i);
                name = r.name;
                o = AddBuilding(r, false);
            }
            times << QString::number(timer.elapsed());
            if (o.Done()) {
                ++added;
            } else {
                ++failed;
                std::fprintf(stderr, "%s (%lld ms): %s\n", qPrintable(name), qlonglong(timer.elapsed()),
                             qPrintable(o.message));
            }
        }
    }
    std::printf("added %d failed %d\nms %s\n", added, failed, qPrintable(times.join(QLatin1Char(' '))));
    CloseSharedDb();
    return failed == 0 ? 0 : 1;
}
