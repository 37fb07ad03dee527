#pragma once
// The Firebird client library's status vector, read the one way the program reports it.
#include <QString>

#include <ibase.h>

// True when the call that filled `status` failed.
bool IscFailed(const ISC_STATUS* status);
// The engine's messages of a failed call, joined by "; ".
QString IscErrorText(const ISC_STATUS* status);
