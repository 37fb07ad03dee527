#include "admin/SettingsLogic.h"

#include <QRegularExpression>

#include "admin/ViewLimits.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

namespace {

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

SettingsOutcome refusal(const QString& text)
{
    return {false, QStringLiteral("提示"), text};
}

SettingsOutcome saveFailure(const QString& reason)
{
    return refusal(QStringLiteral("保存失败：") + reason);
}

}  // namespace

QString SettingsLogic::DefaultIniPath()
{
    return ProgramFolder::FilePath(utf8(AppConfig::kFileName));
}

SettingsForm SettingsLogic::Load(const QString& iniPath)
{
    IniFile ini;
    ini.load(iniPath);
    const AppConfig config = AppConfig::Read(ini);
    const QString other = utf8(AppConfig::kOtherSection);

    SettingsForm form;
    form.colours = config.colours();
    // The box shows what the reminders do: ticked unless they are limited to the own rows.
    form.remindersCoverAll = config.RemindersCoverAll();
    form.loanYearlyRate = ini.value(other, utf8(AppConfig::kLoanRateKey));
    form.viewingFee = ini.value(other, utf8(AppConfig::kViewingFeeKey));
    form.backgroundPath = ini.value(other, utf8(AppConfig::kBackgroundKey));
    form.viewLimit = QString::number(StoredViewLimit());
    return form;
}

QString SettingsLogic::CheckViewLimit(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    const QString t = text.trimmed();
    if (digits.match(t).hasMatch())
        t.toInt(&ok);   // must also fit the column
    return ok ? QString() : QStringLiteral("日查看次数必须是整数！");
}

SettingsOutcome SettingsLogic::Save(const SettingsForm& form, const QString& iniPath)
{
    // A limit the column cannot hold as a whole number would corrupt the config row.
    const QString refused = CheckViewLimit(form.viewLimit);
    if (!refused.isEmpty())
        return refusal(refused);

    IniFile ini;
    if (!ini.load(iniPath))
        return saveFailure(ini.errorText());
    const QString colours = utf8(AppConfig::kColourSection);
    for (int i = 0; i < kListColourCount; ++i)
        ini.setValue(colours, AppConfig::ColourKey(AppConfig::ColourAt(i)), QString::number(form.colours[i]));
    const QString other = utf8(AppConfig::kOtherSection);
    ini.setValue(other, utf8(AppConfig::kRemindersKey),
                 utf8(form.remindersCoverAll ? AppConfig::kYes : AppConfig::kNo));
    ini.setValue(other, utf8(AppConfig::kLoanRateKey), form.loanYearlyRate);
    ini.setValue(other, utf8(AppConfig::kViewingFeeKey), form.viewingFee);
    ini.setValue(other, utf8(AppConfig::kBackgroundKey), form.backgroundPath);
    if (!ini.save())
        return saveFailure(ini.errorText());

    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("select * from config"), SharedDb().connection))
        return saveFailure(rs.LastError());
    if (rs.IsEOF() && !rs.AddNew())
        return saveFailure(rs.LastError());
    if (!rs.SetField(QStringLiteral("pz_ckcs"), form.viewLimit.trimmed().toInt()) || !rs.Update())
        return saveFailure(rs.LastError());
    rs.Close();
    return {true, QStringLiteral("信息："), QStringLiteral("保存成功！")};
}
