/*
 * Reads and edits the rows of the fourteen lookup tables that ProjectTypeList names; the prefix
 * table h_bhqz also carries a prefix text and an operator-number flag. Add, change and delete each
 * check their input and accept only a table name from that list before any statement is built.
 * They then open a recordset on the shared connection, write or delete, and reload the lookup
 * lists. Early returns skip that reload. A refusal of the input carries the 信息： title, and a
 * failed write carries 提示 with the engine's text.
 */
#include "admin/ProjectTypes.h"

#include "admin/LookupLists.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

namespace {

// Title of refusals of the user's input, as opposed to kHintTitle for failures reported by the
// database.
const QString kInfoTitle = QStringLiteral("信息：");
const QString kHintTitle = QStringLiteral("提示");

// Table names are concatenated into statement text, so every public function accepts only a name
// found in the fixed list; an unlisted name such as h_xyz gives false.
bool isKnownTable(const QString& table)
{
    for (const ProjectType& t : ProjectTypeList())
        if (t.table == table)
            return true;
    return false;
}

ProjectTypeResult refused(const QString& message)
{
    return ProjectTypeResult{false, kInfoTitle, message};
}

// The head is joined directly to the text, so failed(kSaveFailed, "找不到记录") gives the message
// "保存失败：找不到记录".
ProjectTypeResult failed(const QString& head, const QString& engineText)
{
    return ProjectTypeResult{false, kHintTitle, head + engineText};
}

const QString kSaveFailed = QStringLiteral("保存失败：");
const QString kDeleteFailed = QStringLiteral("删除失败：");

// Sets lx_name, and for the prefix table also lx_qzm and lx_sfgh (1 when the operator number is
// included, else 0), stopping at the first field that fails. Update runs only when every field was
// set, so a false return leaves an edit pending for the caller to cancel.
bool writeFields(Recordset& rs, const QString& table, const ProjectTypeInput& input)
{
    bool good = rs.SetField(QStringLiteral("lx_name"), input.name);
    if (good && IsPrefixTable(table)) {
        good = rs.SetField(QStringLiteral("lx_qzm"), input.prefix)
            && rs.SetField(QStringLiteral("lx_sfgh"), input.withOperator ? 1 : 0);
    }
    return good && rs.Update();
}

// Opens the one row of `key`; false with the result to return when it cannot be had.
bool openByKey(Recordset& rs, const QString& table, const QString& key, const QString& failHead,
               ProjectTypeResult* result)
{
    // Both callers have passed key through IsSqlNumber before it is concatenated here.
    if (!rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where lx_id=") + key,
                 SharedDb().connection)) {
        *result = failed(failHead, rs.LastError());
        return false;
    }
    // An empty result gives no engine error, so it is reported with the fixed text 找不到记录.
    if (rs.RecordCount() < 1) {
        *result = failed(failHead, QStringLiteral("找不到记录"));
        return false;
    }
    // Positions the recordset on the found row, so that writeFields or Delete acts on it.
    rs.MoveFirst();
    return true;
}

}  // namespace

const QList<ProjectType>& ProjectTypeList()
{
    // Built once, on the first call. The order here is the tree's order, with the prefix table
    // last.
    static const QList<ProjectType> types = {
        {QStringLiteral("地段类型"), QStringLiteral("h_ddlx")},
        {QStringLiteral("楼栋类型"), QStringLiteral("h_ldlx")},
        {QStringLiteral("证件类型"), QStringLiteral("h_zjlx")},
        {QStringLiteral("户型结构"), QStringLiteral("h_hxjg")},
        {QStringLiteral("信息来源"), QStringLiteral("h_xxly")},
        {QStringLiteral("房屋朝向"), QStringLiteral("h_fwcx")},
        {QStringLiteral("房屋用途"), QStringLiteral("h_gwyt")},
        {QStringLiteral("房屋现状"), QStringLiteral("h_fwxz")},
        {QStringLiteral("装潢等级"), QStringLiteral("h_zhdj")},
        {QStringLiteral("周边环境"), QStringLiteral("h_zbhj")},
        {QStringLiteral("室内设施"), QStringLiteral("h_snss")},
        {QStringLiteral("租赁风格"), QStringLiteral("h_zlfg")},
        {QStringLiteral("租赁免租期"), QStringLiteral("h_zlmzq")},
        {QStringLiteral("编号前缀"), kPrefixTable},
    };
    return types;
}

QString ProjectTypeTable(const QString& label)
{
    // Linear search by label. The labels in the list are all different, so the first match is the
    // only one.
    for (const ProjectType& t : ProjectTypeList())
        if (t.label == label)
            return t.table;
    return {};
}

QList<ProjectTypeEntry> LoadProjectTypeEntries(const QString& table)
{
    QList<ProjectTypeEntry> entries;
    // An unknown table and an unreadable one both give an empty list, and callers cannot tell them
    // apart.
    if (!isKnownTable(table))
        return entries;
    Recordset rs;
    if (!rs.Open(QStringLiteral("select * from ") + table, SharedDb().connection))
        return entries;
    const bool prefixes = IsPrefixTable(table);
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        ProjectTypeEntry e;
        e.key = rs.GetText(QStringLiteral("lx_id"));
        // The position counts the rows already taken, so the third row read gets "3" whatever its
        // lx_id.
        e.position = QString::number(entries.size() + 1);
        e.name = rs.GetText(QStringLiteral("lx_name"));
        if (prefixes) {
            e.prefix = rs.GetText(QStringLiteral("lx_qzm"));
            // Any value other than 1, including an empty one that converts to 0, shows as 假.
            e.withOperator = rs.GetField(QStringLiteral("lx_sfgh")).toInt() == 1
                ? QStringLiteral("真")
                : QStringLiteral("假");
        }
        entries << e;
        rs.MoveNext();
    }
    rs.Close();
    return entries;
}

ProjectTypeResult AddProjectType(const QString& table, const ProjectTypeInput& input)
{
    // The name is checked before the table, so an empty name is refused even for an unknown table.
    if (input.name.isEmpty())
        return refused(QStringLiteral("请填写名称！"));
    if (!isKnownTable(table))
        return failed(kSaveFailed, QStringLiteral("未知的项目类型"));
    ProjectTypeResult result{true, {}, {}};
    Recordset rs;
    // A condition that matches no row: the new row is added to an empty set.
    if (!rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"),
                 SharedDb().connection)
        || !rs.AddNew() || !writeFields(rs, table, input)) {
        // Whichever step failed, the engine's last error text becomes the message, and
        // CancelUpdate then drops the pending new row.
        result = failed(kSaveFailed, rs.LastError());
        rs.CancelUpdate();
    }
    rs.Close();
    // Runs on success and on failure alike, once the table was known.
    LoadLookupLists();
    return result;
}

ProjectTypeResult ChangeProjectType(const QString& table, const QString& key,
                                    const ProjectTypeInput& input)
{
    // The key is concatenated into the where clause by openByKey, so it must be a number; an empty
    // key means no row was selected.
    if (key.isEmpty() || !IsSqlNumber(key))
        return refused(QStringLiteral("请先选择一条记录"));
    if (!isKnownTable(table))
        return failed(kSaveFailed, QStringLiteral("未知的项目类型"));
    ProjectTypeResult result{true, {}, {}};
    Recordset rs;
    // When openByKey fails it has already set result, and writeFields is not reached; CancelUpdate
    // is called only after a failed write.
    if (openByKey(rs, table, key, kSaveFailed, &result) && !writeFields(rs, table, input)) {
        result = failed(kSaveFailed, rs.LastError());
        rs.CancelUpdate();
    }
    rs.Close();
    LoadLookupLists();
    return result;
}

ProjectTypeResult DeleteProjectType(const QString& table, const QString& key)
{
    if (key.isEmpty() || !IsSqlNumber(key))
        return refused(QStringLiteral("请先选择一条记录"));
    if (!isKnownTable(table))
        return failed(kDeleteFailed, QStringLiteral("未知的项目类型"));
    ProjectTypeResult result{true, {}, {}};
    Recordset rs;
    // A failed Delete replaces the ok result; a failed open has already set it inside openByKey.
    if (openByKey(rs, table, key, kDeleteFailed, &result) && !rs.Delete(1))
        result = failed(kDeleteFailed, rs.LastError());
    rs.Close();
    LoadLookupLists();
    return result;
}
