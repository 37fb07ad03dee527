#pragma once
// Login, password change and the administration of operators and their permissions.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "admin/PermissionNames.h"

// The initial password of operators added in the permission window (a setting, "123" by default).
QString InitialOperatorPassword();
void SetInitialOperatorPassword(const QString& password);

// --- Login -------------------------------------------------------------------------------
// Not a RecordOutcome: a login writes no record and shows no message box. A refusal is the
// login window's own label text (the window stays for the next try); a success carries the
// banner greeting and the previous login time that the main window shows.
struct LoginOutcome {
    bool ok = false;
    QString message;        // the login window's label text on failure
    QString greeting;       // banner text on success
    QString lastLogin;      // the previous login time as text (empty when never)
};

// The banner greeting after a login.
QString LoginGreeting(const QString& operatorName, const QString& lastLogin);
// Checks number and password, fills the session, loads the permissions and stamps the login time.
LoginOutcome Login(const QString& operatorId, const QString& password);
// Sets the session's flags from czylevel; flags without a row stay as they are.
void LoadPermissions(const QString& operatorId);

// --- Password change ---------------------------------------------------------------------
// Not a RecordOutcome: one message box of the administration windows exactly as shown, whose
// title and icon do not follow success ("请先选择一条记录" is an "信息：" box of an action that did
// nothing; "请填写完整！" a "提示" box with the information icon), and saving permissions gives
// several of them in order.
struct MessageOutcome {
    bool ok = false;
    QString title;          // "提示" or "信息："
    QString text;
    bool informationIcon = false;
};
MessageOutcome ChangePassword(const QString& oldPassword, const QString& newPassword,
                              const QString& repeated);

// --- Operators and permissions -------------------------------------------------------------
struct OperatorRow {
    QString id;
    QString name;
};
// Rows of "select * from czy order by czy_id ASC".
QList<OperatorRow> ListOperators();
MessageOutcome AddOperator(const QString& id, const QString& name);
// Deletes the operator (by number) and all his permission rows in one transaction.
MessageOutcome DeleteOperator(const QString& id);
using PermissionFlags = std::array<bool, kPermissionCount>;
// The operator's ticks as stored (rows with lev_lock 1); false where there is no row.
PermissionFlags ReadPermissions(const QString& id);
// Saves the 52 flags in order in one transaction. Returns the messages to show, in order:
// "读取权限出错！" for each permission with two or more rows (skipped), then "修改成功" — or a
// single "保存失败：..." when the database refused a write (nothing is saved then).
QList<MessageOutcome> SavePermissions(const QString& id, const PermissionFlags& flags);
