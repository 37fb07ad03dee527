#pragma once
// Editing the lookup tables and the numbering prefixes ("项目类型").
#include <QList>
#include <QString>

struct ProjectType {
    QString label;   // shown in the tree and the window title
    QString table;
};

// The 14 editable tables in the order the tree shows them (编号前缀 = h_bhqz last).
const QList<ProjectType>& ProjectTypeList();
inline const QString kPrefixTable = QStringLiteral("h_bhqz");
inline bool IsPrefixTable(const QString& table) { return table == kPrefixTable; }
// The table of a label; empty for an unknown label.
QString ProjectTypeTable(const QString& label);

// One row of the entry list.
struct ProjectTypeEntry {
    QString key;            // lx_id: rows are changed and deleted by it
    QString position;       // 序号, counted from 1
    QString name;           // 名称
    QString prefix;         // 前缀名 (编号前缀 only)
    QString withOperator;   // 含工号 "真" / "假" (编号前缀 only)
};

// The rows of a table in its natural order; empty when it cannot be read.
QList<ProjectTypeEntry> LoadProjectTypeEntries(const QString& table);

// What the entry boxes hold.
struct ProjectTypeInput {
    QString name;
    QString prefix;
    bool withOperator = false;
};

// Outcome of 增加 / 修改 / 删除: ok, or the message to show.
struct ProjectTypeResult {
    bool ok = false;
    QString title;      // "信息：" for refusals, "提示" for failed writes
    QString message;    // "请填写名称！", "请先选择一条记录", "保存失败：..." or "删除失败：..."
};

// Each of these reloads the lookup lists afterwards, so that a list that was empty is loaded
// at once (lists already loaded change at the next start).
ProjectTypeResult AddProjectType(const QString& table, const ProjectTypeInput& input);
ProjectTypeResult ChangeProjectType(const QString& table, const QString& key,
                                    const ProjectTypeInput& input);
ProjectTypeResult DeleteProjectType(const QString& table, const QString& key);
