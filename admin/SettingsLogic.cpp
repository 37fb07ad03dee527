/*
 * Fills the settings window's form from the ini file and the config table, checks it, and writes
 * it back. Load reads the colours, the reminder scope and the near-miss tolerances through
 * AppConfig, and the daily limit through StoredViewLimit. Save checks the limit and then the
 * tolerances, stopping at the first refusal. It then writes the ini file, and only after that file
 * is saved does it update pz_ckcs of the config row. A database failure therefore leaves the file
 * already changed.
 */
#include "admin/SettingsLogic.h"

#include <QRegularExpression>

#include "admin/ViewLimits.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "db/AppDatabase.h"
#include "db/Recordset.h"

namespace {

// The AppConfig names and values used here are narrow strings, read as UTF-8.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Refusals and save failures share the 提示 title; only a successful save uses 信息：.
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
    // The result of load is not checked here: the form is built from whatever the IniFile then
    // holds.
    ini.load(iniPath);
    const AppConfig config = AppConfig::Read(ini);
    const QString other = utf8(AppConfig::kOtherSection);

    SettingsForm form;
    form.colours = config.colours();
    // The box shows what the reminders do: ticked unless they are limited to the own rows.
    form.remindersCoverAll = config.RemindersCoverAll();
    // These three are taken as raw text, not through AppConfig, so the window shows exactly what
    // is stored.
    form.loanYearlyRate = ini.value(other, utf8(AppConfig::kLoanRateKey));
    form.viewingFee = ini.value(other, utf8(AppConfig::kViewingFeeKey));
    form.backgroundPath = ini.value(other, utf8(AppConfig::kBackgroundKey));
    // Read from the database afresh, not through ViewLimit(), which keeps the value of the run's
    // first read.
    form.viewLimit = QString::number(StoredViewLimit());
    // The tolerances in force (their defaults when the file has none).
    form.nearPrice = QString::number(config.nearPricePercent());
    form.nearArea = QString::number(config.nearAreaPercent());
    form.nearTotal = QString::number(config.nearTotalPercent());
    form.nearFloors = QString::number(config.nearFloors());
    form.nearIgnoresLayout = config.nearIgnoresLayout();
    return form;
}

QString SettingsLogic::CheckViewLimit(const QString& text)
{
    // The trimmed text must be all digits, so "", "-3", "2.5" and "+4" are refused before any
    // conversion.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    const QString t = text.trimmed();
    if (digits.match(t).hasMatch())
        t.toInt(&ok);   // must also fit the column
    // A run of digits larger than an int, such as "3000000000", matches the pattern but fails
    // toInt, which leaves ok false.
    return ok ? QString() : QStringLiteral("日查看次数必须是整数！");
}

QString SettingsLogic::CheckNearTolerance(const SettingsForm& form)
{
    // Price, area and total share the percent bound and one message. The first of them out of
    // range is reported; after them the floors are checked against their own bound.
    for (const QString* text : {&form.nearPrice, &form.nearArea, &form.nearTotal})
        if (!AppConfig::NearAmount(*text, AppConfig::kMaxNearPercent))
            return QStringLiteral("相近幅度必须是0到%1的整数！").arg(AppConfig::kMaxNearPercent);
    if (!AppConfig::NearAmount(form.nearFloors, AppConfig::kMaxNearFloors))
        return QStringLiteral("相近楼层数必须是0到%1的整数！").arg(AppConfig::kMaxNearFloors);
    return {};
}

SettingsOutcome SettingsLogic::Save(const SettingsForm& form, const QString& iniPath)
{
    // A limit the column cannot hold as a whole number would corrupt the config row.
    QString refused = CheckViewLimit(form.viewLimit);
    // The tolerances are checked only when the limit is good, so at most one refusal text is
    // shown.
    if (refused.isEmpty())
        refused = CheckNearTolerance(form);
    if (!refused.isEmpty())
        return refusal(refused);

    IniFile ini;
    if (!ini.load(iniPath))
        return saveFailure(ini.errorText());
    const QString colours = utf8(AppConfig::kColourSection);
    // Each colour is written as a decimal number under its AppConfig key, in index order up to
    // kListColourCount.
    for (int i = 0; i < kListColourCount; ++i)
        ini.setValue(colours, AppConfig::ColourKey(AppConfig::ColourAt(i)), QString::number(form.colours[i]));
    const QString other = utf8(AppConfig::kOtherSection);
    ini.setValue(other, utf8(AppConfig::kRemindersKey),
                 utf8(form.remindersCoverAll ? AppConfig::kYes : AppConfig::kNo));
    // These three are written as entered, untrimmed, while the near-miss values below are trimmed.
    ini.setValue(other, utf8(AppConfig::kLoanRateKey), form.loanYearlyRate);
    ini.setValue(other, utf8(AppConfig::kViewingFeeKey), form.viewingFee);
    ini.setValue(other, utf8(AppConfig::kBackgroundKey), form.backgroundPath);
    ini.setValue(other, utf8(AppConfig::kNearPriceKey), form.nearPrice.trimmed());
    ini.setValue(other, utf8(AppConfig::kNearAreaKey), form.nearArea.trimmed());
    ini.setValue(other, utf8(AppConfig::kNearTotalKey), form.nearTotal.trimmed());
    ini.setValue(other, utf8(AppConfig::kNearFloorsKey), form.nearFloors.trimmed());
    ini.setValue(other, utf8(AppConfig::kNearLayoutKey),
                 utf8(form.nearIgnoresLayout ? AppConfig::kYes : AppConfig::kNo));
    // Only a saved file lets the database step run.
    if (!ini.save())
        return saveFailure(ini.errorText());

    EnsureConnected();
    Recordset rs;
    if (!rs.Open(QStringLiteral("select * from config"), SharedDb().connection))
        return saveFailure(rs.LastError());
    // An empty config table gets a new row, so the limit has a row to go into.
    if (rs.IsEOF() && !rs.AddNew())
        return saveFailure(rs.LastError());
    // The text has already passed CheckViewLimit, so toInt here yields the checked whole number.
    if (!rs.SetField(QStringLiteral("pz_ckcs"), form.viewLimit.trimmed().toInt()) || !rs.Update())
        return saveFailure(rs.LastError());
    rs.Close();
    return {true, QStringLiteral("信息："), QStringLiteral("保存成功！")};
}
