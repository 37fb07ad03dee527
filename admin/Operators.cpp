/*
 * Runs login, password change and operator and permission administration against the tables czy
 * and czylevel, using Recordset and the shared connection, and returns outcome structs for the
 * windows to show. Login fills the global Session() and then loads its permission flags.
 * ChangePassword checks the old password against the digest cached in that session, so it depends
 * on a prior login. Passwords are only stored and compared as PasswordDigest output. Deleting an
 * operator and saving permissions both write several rows inside one transaction and roll it back
 * on the first failed write.
 */
#include "admin/Operators.h"

#include "admin/OperatorSession.h"
#include "admin/PasswordDigest.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

namespace {

// A function-local static, so the setting can be replaced while the program runs; an empty value
// restores the default.
QString& initialPassword()
{
    static QString value = QStringLiteral("123");
    return value;
}

const QString kPrompt = QStringLiteral("提示");
const QString kInfo = QStringLiteral("信息：");

// prompt is a 提示 box with the information icon, info an 信息： box without it, and failed a 提示 box
// with the engine's error appended to the given head.
MessageOutcome prompt(const QString& text)
{
    return MessageOutcome{false, kPrompt, text, true};
}

MessageOutcome info(const QString& text, bool ok = true)
{
    return MessageOutcome{ok, kInfo, text, false};
}

MessageOutcome failed(const QString& head, const QString& error)
{
    return MessageOutcome{false, kPrompt, head + error, false};
}

// The number is escaped before it is quoted into the literal, so a quote inside it cannot end the
// string.
QString byOperator(const QString& table, const QString& id)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" where czy_id='") + SqlEscape(id)
        + QStringLiteral("'");
}

}  // namespace

QString InitialOperatorPassword()
{
    return initialPassword();
}

void SetInitialOperatorPassword(const QString& password)
{
    initialPassword() = password.isEmpty() ? QStringLiteral("123") : password;
}

QString LoginGreeting(const QString& operatorName, const QString& lastLogin)
{
    // The banner is rich text: a name must not be able to add markup of its own.
    return QStringLiteral("→ 欢迎[<b>") + operatorName.toHtmlEscaped() + QStringLiteral("</b>]进入房产中介系统  您上次登录时间为：")
        + lastLogin;
}

LoginOutcome Login(const QString& operatorId, const QString& password)
{
    LoginOutcome out;
    // Checked before connecting, so empty fields never reach the database.
    if (operatorId.isEmpty() || password.isEmpty()) {
        out.message = QStringLiteral("请填写工号及口令！");
        return out;
    }
    EnsureConnected();
    Recordset rs;
    // A read that fails is the database's fault, not a wrong number: say what it was.
    if (!rs.Open(byOperator(QStringLiteral("czy"), operatorId), SharedDb().connection)) {
        out.message = QStringLiteral("读取数据库失败：") + rs.LastError();
        return out;
    }
    if (rs.RecordCount() < 1) {
        out.message = QStringLiteral("工号错误！");
        return out;
    }
    const QString stored = rs.GetText(QStringLiteral("czy_password"));
    // The typed password is digested and compared with the stored text; the plain password is
    // never read from the table.
    if (PasswordDigest(password) != stored) {
        out.message = QStringLiteral("口令错误！");
        return out;
    }
    OperatorSession& s = Session();
    // Cleared first because LoadPermissions sets only the flags that have rows, so flags from an
    // earlier login must not remain.
    s.Clear();
    s.LoggedIn = true;
    s.OperatorId = operatorId;
    s.OperatorName = rs.GetText(QStringLiteral("czy_name"));
    s.PasswordDigest = stored;
    // Read before the update below overwrites czy_data, so this is the previous login time.
    out.lastLogin = rs.GetText(QStringLiteral("czy_data"));
    rs.Close();
    out.greeting = LoginGreeting(s.OperatorName, out.lastLogin);
    LoadPermissions(operatorId);
    // The result is not checked, so the login counts as successful whether or not the time stamp
    // is stored.
    ExecuteSql(QStringLiteral("update czy set czy_data = ") + Dialect().NowBare() + QStringLiteral(" WHERE czy_id = '")
               + SqlEscape(operatorId) + QStringLiteral("'"));
    out.ok = true;
    return out;
}

void LoadPermissions(const QString& operatorId)
{
    Recordset rs;
    if (!rs.Open(byOperator(QStringLiteral("czylevel"), operatorId), SharedDb().connection))
        return;
    // Set ignores a lev_name outside PermissionNames(), and any lev_lock other than 1 clears the
    // flag.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        Session().Permissions.Set(rs.GetText(QStringLiteral("lev_name")),
                                  rs.GetText(QStringLiteral("lev_lock")).toInt() == 1);
}

MessageOutcome ChangePassword(const QString& oldPassword, const QString& newPassword, const QString& repeated)
{
    if (oldPassword.isEmpty() || newPassword.isEmpty() || repeated.isEmpty())
        return prompt(QStringLiteral("请填写完整！"));
    if (newPassword != repeated)
        return prompt(QStringLiteral("新密码再次输入错误！"));
    OperatorSession& s = Session();
    // With nobody logged in the session digest is empty, so the 32-digit digest never matches it
    // and the change is refused.
    if (PasswordDigest(oldPassword) != s.PasswordDigest)
        return prompt(QStringLiteral("原密码输入错误！"));
    EnsureConnected();
    Recordset rs;
    const QString digest = PasswordDigest(newPassword);
    if (!rs.Open(byOperator(QStringLiteral("czy"), s.OperatorId), SharedDb().connection))
        return failed(QStringLiteral("保存失败："), rs.LastError());
    if (rs.RecordCount() < 1)
        return failed(QStringLiteral("保存失败："), QStringLiteral("找不到操作员 ") + s.OperatorId);
    // The session keeps its old digest unless Update succeeds, so a failed save leaves login
    // checks unchanged.
    if (!rs.SetField(QStringLiteral("czy_password"), digest) || !rs.Update())
        return failed(QStringLiteral("保存失败："), rs.LastError());
    s.PasswordDigest = digest;
    return info(QStringLiteral("修改成功"));
}

QList<OperatorRow> ListOperators()
{
    QList<OperatorRow> rows;
    Recordset rs;
    if (!rs.Open(QStringLiteral("select * from czy order by czy_id ASC"), SharedDb().connection))
        return rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        rows.append({rs.GetText(QStringLiteral("czy_id")), rs.GetText(QStringLiteral("czy_name"))});
    return rows;
}

MessageOutcome AddOperator(const QString& id, const QString& name)
{
    EnsureConnected();
    Recordset rs;
    // The duplicate test comes first, as the operator expects: an empty number with a name in
    // use still reports the duplicate.
    if (!rs.Open(QStringLiteral("select * from czy where czy_id='") + SqlEscape(id) + QStringLiteral("' or czy_name='")
                     + SqlEscape(name) + QStringLiteral("'"),
                 SharedDb().connection))
        return failed(QStringLiteral("保存失败："), rs.LastError());
    // The duplicate test comes before the empty-field test, so an empty number with a name already
    // in use reports the duplicate.
    if (rs.RecordCount() > 0)
        return prompt(QStringLiteral("工号或姓名重复！"));
    if (id.isEmpty() || name.isEmpty())
        return prompt(QStringLiteral("请输入完整资料！"));
    // The new operator is stored with the digest of whatever initial password is set at this
    // moment.
    if (!rs.AddNew() || !rs.SetField(QStringLiteral("czy_id"), id) || !rs.SetField(QStringLiteral("czy_name"), name)
        || !rs.SetField(QStringLiteral("czy_password"), PasswordDigest(InitialOperatorPassword())) || !rs.Update())
        return failed(QStringLiteral("保存失败："), rs.LastError());
    return info(QStringLiteral("添加成功"));
}

MessageOutcome DeleteOperator(const QString& id)
{
    if (id.isEmpty())
        return info(QStringLiteral("请先选择一条记录"), false);
    EnsureConnected();
    DbConnection& c = SharedDb().connection;
    if (!c.BeginTrans())
        return failed(QStringLiteral("删除失败："), c.LastError());
    // Because of &&, the czylevel rows are deleted only if the czy delete succeeded. The error
    // text is kept before RollbackTrans runs.
    const bool done = c.Execute(QStringLiteral("DELETE FROM czy WHERE czy_id='") + SqlEscape(id) + QStringLiteral("'"))
        && c.Execute(QStringLiteral("DELETE FROM czylevel WHERE czy_id='") + SqlEscape(id) + QStringLiteral("'"));
    if (!done) {
        const QString error = c.LastError();
        c.RollbackTrans();
        return failed(QStringLiteral("删除失败："), error);
    }
    if (!c.CommitTrans())
        return failed(QStringLiteral("删除失败："), c.LastError());
    return info(QStringLiteral("删除成功"));
}

PermissionFlags ReadPermissions(const QString& id)
{
    // Starts with every flag false, so a permission without a row reads as not held.
    PermissionFlags flags{};
    Recordset rs;
    if (!rs.Open(byOperator(QStringLiteral("czylevel"), id), SharedDb().connection))
        return flags;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const int i = PermissionNames().indexOf(rs.GetText(QStringLiteral("lev_name")));
        if (i >= 0)
            flags[size_t(i)] = rs.GetText(QStringLiteral("lev_lock")).toInt() == 1;
    }
    return flags;
}

QList<MessageOutcome> SavePermissions(const QString& id, const PermissionFlags& flags)
{
    QList<MessageOutcome> messages;
    if (id.isEmpty()) {
        messages << info(QStringLiteral("未选择操作员"), false);
        return messages;
    }
    EnsureConnected();
    DbConnection& c = SharedDb().connection;
    if (!c.BeginTrans()) {
        messages << failed(QStringLiteral("保存失败："), c.LastError());
        return messages;
    }
    const QStringList& names = PermissionNames();
    for (int i = 0; i < names.size(); ++i) {
        Recordset rs;
        const int state = flags[size_t(i)] ? 1 : 0;
        bool ok = rs.Open(QStringLiteral("select * from czylevel where czy_id='") + SqlEscape(id)
                              + QStringLiteral("' and lev_name='") + SqlEscape(names[i]) + QStringLiteral("'"),
                          c);
        // A permission with duplicate rows gets a warning and is skipped; the loop continues, and
        // the transaction can still commit.
        if (ok && rs.RecordCount() >= 2) {
            messages << info(QStringLiteral("读取权限出错！"), false);
            continue;
        }
        // An existing row changes only lev_lock. Otherwise a row is added with the name, the
        // operator number and the state.
        if (ok && rs.RecordCount() == 1) {
            ok = rs.SetField(QStringLiteral("lev_lock"), state);
        } else if (ok) {
            ok = rs.AddNew() && rs.SetField(QStringLiteral("lev_name"), names[i])
                && rs.SetField(QStringLiteral("czy_id"), id) && rs.SetField(QStringLiteral("lev_lock"), state);
        }
        // Both paths end in Update; a failed Open also arrives here with ok already false.
        ok = ok && rs.Update();
        if (!ok) {
            const QString error = rs.LastError();
            c.RollbackTrans();
            // Any duplicate warnings gathered so far are dropped, so the failure is the only
            // message shown.
            messages.clear();
            messages << failed(QStringLiteral("保存失败："), error);
            return messages;
        }
    }
    if (!c.CommitTrans()) {
        messages.clear();
        messages << failed(QStringLiteral("保存失败："), c.LastError());
        return messages;
    }
    // Added after any duplicate warnings, so those are shown first.
    messages << info(QStringLiteral("修改成功"));
    return messages;
}
