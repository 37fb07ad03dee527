#include "db/ServerUsers.h"

#include <QRandomGenerator>

#include <ibase.h>

#include "db/FirebirdService.h"

namespace {

// `length` characters of `alphabet`, from the system's random source. Letters and digits that
// look alike (O and 0, I, l and 1) are left out, so a password can be read off a screen.
QString RandomText(int length, const char* alphabet)
{
    const QByteArray letters(alphabet);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(letters.at(int(QRandomGenerator::system()->bounded(letters.size()))));
    return text;
}

} // namespace

QString NewAgencyUserName()
{
    return QStringLiteral("QM58_") + RandomText(8, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
}

QString NewServerPassword()
{
    return RandomText(24, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
}

QString CreateServerUser(const QString& server, const ServerCredentials& admin, const QString& user,
                         const QString& password)
{
    QByteArray request;
    request.append(char(isc_action_svc_add_user));
    AddServiceText(&request, isc_spb_sec_username, user.toUtf8());
    AddServiceText(&request, isc_spb_sec_password, password.toUtf8());
    return RunFirebirdService(request, admin, server);
}

QString DropServerUser(const QString& server, const ServerCredentials& admin, const QString& user)
{
    QByteArray request;
    request.append(char(isc_action_svc_delete_user));
    AddServiceText(&request, isc_spb_sec_username, user.toUtf8());
    return RunFirebirdService(request, admin, server);
}

ServerPath SplitServerPath(const QString& path)
{
    // "host:/path" or "host/port:/path"; a path of this machine starts with "/".
    const int colon = path.indexOf(QLatin1Char(':'));
    if (colon <= 0 || path.startsWith(QLatin1Char('/')))
        return {QString(), path};
    return {path.left(colon), path.mid(colon + 1)};
}
