/*
 * Encodes service requests and runs one of them on a Firebird service manager. Callers build the
 * request with AddServiceText and AddServiceInt. RunFirebirdService then attaches with the
 * credentials, starts the action, polls output lines until the service reports none, and detaches.
 * The output is read only to wait for the end; the result is the error text or an empty string.
 */
#include "db/FirebirdService.h"

#include <ibase.h>

#include "db/IscStatus.h"

void AddServiceText(QByteArray* request, char tag, const QByteArray& value)
{
    request->append(tag);
    // The length is written low byte first, so a 300-byte value gets the bytes 44 then 1.
    request->append(char(value.size() & 0xFF));
    request->append(char((value.size() >> 8) & 0xFF));
    request->append(value);
}

void AddServiceInt(QByteArray* request, char tag, quint32 value)
{
    request->append(tag);
    // Low byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        request->append(char((value >> (8 * i)) & 0xFF));
}

QString RunFirebirdService(const QByteArray& request, const ServerCredentials& credentials, const QString& server)
{
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle service = 0;
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    const QByteArray user = credentials.user.toUtf8();
    const QByteArray password = credentials.password.toUtf8();
    attach.append(char(isc_spb_user_name));
    attach.append(char(user.size()));
    attach.append(user);
    attach.append(char(isc_spb_password));
    attach.append(char(password.size()));
    attach.append(password);
    QByteArray name = server.isEmpty() ? QByteArrayLiteral("service_mgr")
                                       : server.toUtf8() + QByteArrayLiteral(":service_mgr");
    // Comma operator: the call runs, then its status decides. A failed attach leaves no handle, so
    // the function returns without detaching.
    if (isc_service_attach(status, 0, name.data(), &service, static_cast<unsigned short>(attach.size()),
                           attach.constData()),
        IscFailed(status))
        return IscErrorText(status);
    QString error;
    if (isc_service_start(status, &service, nullptr, static_cast<unsigned short>(request.size()), request.constData()),
        IscFailed(status)) {
        error = IscErrorText(status);
    } else {
        // Reads the output until the service has ended (an empty line).
        const char items[] = {char(isc_info_svc_line)};
        char buffer[8192];
        for (;;) {
            if (isc_service_query(status, &service, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer),
                IscFailed(status)) {
                error = IscErrorText(status);
                break;
            }
            if (buffer[0] != isc_info_svc_line)
                break;
            // The two bytes after the item tag hold the line's length; zero means the service has
            // no more output.
            const int length = isc_vax_integer(buffer + 1, 2);
            if (length == 0)
                break;
        }
    }
    // A separate vector keeps a detach failure from replacing the error already read.
    ISC_STATUS_ARRAY ignored = {};
    isc_service_detach(ignored, &service);
    return error;
}
