#pragma once
// Actions of a Firebird service manager (backup, restore, users), run to their end.
#include <QByteArray>
#include <QString>

#include "db/SqlDialect.h"

// Appends a text item with a two-byte length to a service request.
void AddServiceText(QByteArray* request, char tag, const QByteArray& value);
// Appends a four-byte number item to a service request.
void AddServiceInt(QByteArray* request, char tag, quint32 value);

// Runs one action of the service manager of `server` ("host" or "host/port"; empty for the
// engine of this process) as `credentials`, reading its output to the end. The engine's error
// text, or "".
QString RunFirebirdService(const QByteArray& request, const ServerCredentials& credentials,
                           const QString& server = {});
