#pragma once
// The logged-in operator and the permissions loaded for him at login.
#include <QString>
#include <array>

#include "admin/PermissionNames.h"

class PermissionSet {
public:
    // Flag of a permission by name; unknown names are never held.
    bool Has(const QString& name) const;
    // Sets a flag by name; false when the name is not one of the 52.
    bool Set(const QString& name, bool held);
    void Clear() { flags_.fill(false); }
    int HeldCount() const;

private:
    std::array<bool, kPermissionCount> flags_{};
};

struct OperatorSession {
    QString OperatorId;       // operator number as typed at login (czy_id)
    QString OperatorName;
    QString PasswordDigest;
    bool LoggedIn = false;
    PermissionSet Permissions;

    void Clear();
};

// The one session of this program run.
OperatorSession& Session();
// The permission of that name in the session.
bool HasPermission(const QString& name);

// What a refused action says: nobody logged in, or the operator lacks the permission.
namespace PermissionText {
inline const QString NotLoggedIn = QStringLiteral("提示：请先登陆系统！");
inline const QString NotPermitted = QStringLiteral("提示：未经授权无法执行！");
}  // namespace PermissionText
