/*
 * Checks whether the shared database's number columns are ready and, when they are not, runs their
 * upgrade behind an application-modal progress window that cannot be cancelled. A failed upgrade
 * ends in a warning, and the result is returned to the caller.
 */
#include "ui/shell/NumberUpgradeWindow.h"

#include <QApplication>
#include <QProgressDialog>

#include "db/AppDatabase.h"
#include "db/NumberColumns.h"
#include "ui/widgets/MessageSeam.h"

bool BringNumberColumnsUpToDate(QWidget* parent)
{
    DbConnection& connection = SharedDb().connection;
    if (NumberColumnsReady(connection))
        return true;
    QProgressDialog progress(QStringLiteral("正在整理房源和客户的楼层、面积和价格，请稍候…"), QString(), 0, 1, parent);
    progress.setWindowTitle(QStringLiteral("数据库升级"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(300);
    QString error;
    const bool ok = UpgradeNumberColumns(connection, [&progress](qint64 done, qint64 all) {
        // The maximum is kept at least 1, so an empty table (all = 0) still gives a 0..1 range.
        // The value is capped at all, so the bar never passes its end.
        progress.setMaximum(int(qMax<qint64>(1, all)));
        progress.setValue(int(qMin(done, all)));
        QApplication::processEvents();
    }, &error);
    progress.reset();
    if (!ok)
        Messages::Show(parent, Messages::HintTitle(),
                       QStringLiteral("数据库升级失败：") + error + QStringLiteral("\r\n请在其他工作站退出本程序后重新启动。"),
                       MessageIcon::Warning);
    return ok;
}
