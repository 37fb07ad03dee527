/*
 * Keeps one operator session for the whole run, as a function-local static, and one permission
 * flag for each entry of PermissionNames(). Lookups use the name's index in that list, so the list
 * must not have more entries than kPermissionCount.
 */
#include "admin/OperatorSession.h"

bool PermissionSet::Has(const QString& name) const
{
    const int i = PermissionNames().indexOf(name);
    return i >= 0 && flags_[size_t(i)];
}

bool PermissionSet::Set(const QString& name, bool held)
{
    const int i = PermissionNames().indexOf(name);
    if (i < 0)
        return false;
    flags_[size_t(i)] = held;
    return true;
}

int PermissionSet::HeldCount() const
{
    int n = 0;
    for (bool f : flags_)
        n += f ? 1 : 0;
    return n;
}

void OperatorSession::Clear()
{
    OperatorId.clear();
    OperatorName.clear();
    PasswordDigest.clear();
    LoggedIn = false;
    Permissions.Clear();
}

OperatorSession& Session()
{
    static OperatorSession session;
    return session;
}

bool HasPermission(const QString& name)
{
    return Session().Permissions.Has(name);
}
