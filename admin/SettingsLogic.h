#pragma once
// What the settings window shows and what "确认修改" writes: the ini file "其它配置.ini" and
// the daily view limit in the config table.
#include <QString>

#include "admin/AppConfig.h"

// The settings window's fields.
struct SettingsForm {
    ListColours colours{};      // the colours in use (defaults where the file has none)
    bool remindersCoverAll = false;
    QString loanYearlyRate;     // the three texts as stored (empty when missing)
    QString viewingFee;
    QString backgroundPath;
    QString viewLimit;          // 日查看次数
    QString nearPrice;          // 相近价格幅度, 相近面积幅度, 相近总价幅度 (%), 相近楼层数
    QString nearArea;
    QString nearTotal;
    QString nearFloors;
    bool nearIgnoresLayout = true;
};

// Not a RecordOutcome: saving the settings writes an ini file and the config row, not a record
// of any kind, and this floor sits below the records' (their outcome type includes the view
// limits of this one). The window shows it as one message box with the title given here.
struct SettingsOutcome {
    bool ok = false;
    QString title;              // "提示" for refusals and failures, "信息：" for success
    QString text;
};

class SettingsLogic
{
public:
    // The form as the window opens it: the file at `iniPath` and the limit stored now
    // (not the one kept for this run, so a limit saved earlier in this run shows).
    static SettingsForm Load(const QString& iniPath);

    // Refusal text of a daily limit that is not a whole number of views; empty when good.
    static QString CheckViewLimit(const QString& text);
    // Refusal text of near-miss tolerances out of their range; empty when good.
    static QString CheckNearTolerance(const SettingsForm& form);

    // Writes the colours (decimal) and the other texts to the file at `iniPath`, kept in the
    // encoding it was read in, then the limit into the first config row (added when there is
    // none). The limit is checked before anything is written. "保存成功！" only when both
    // the file and the row were stored; otherwise "保存失败：" with the reason.
    static SettingsOutcome Save(const SettingsForm& form, const QString& iniPath);

    // The same against "其它配置.ini" in the program's folder.
    static QString DefaultIniPath();
};
