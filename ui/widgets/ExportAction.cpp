/*
 * Runs a list export from a button. It looks up the export definition and checks the permission.
 * It then calls ExportList with a progress callback that drives a window-modal QProgressDialog,
 * and pumps events so Cancel can be pressed. After a too-many-rows result it runs again as .xlsx
 * if the operator agrees. Finally it restores the window and reports. The button stays disabled
 * for the whole run, so clicks that arrive during processEvents cannot start a second export.
 */
#include "ui/widgets/ExportAction.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include "admin/OperatorSession.h"
#include "grid/ExportCatalog.h"
#include "grid/ExportList.h"
#include "ui/widgets/MessageSeam.h"

void RunExportAction(QWidget* parent, const QString& listName, QPushButton* button,
                     const std::function<void()>& afterExport)
{
    const ExportDefinition* definition = FindExport(listName);
    if (!definition || !HasPermission(definition->permission)) {
        Messages::Show(parent, Messages::HintTitle(), PermissionText::NotPermitted,
                       MessageIcon::Information);
        return;
    }
    if (button)
        button->setEnabled(false);
    QProgressDialog progress(QStringLiteral("正在导出") + listName + QStringLiteral("…"),
                             QStringLiteral("取消"), 0, 100, parent);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog only appears when the export looks like it will take longer than half a second.
    progress.setMinimumDuration(500);
    const auto exportAs = [&](SheetFormat format) {
        return ExportList(*definition, [&](qint64 done, qint64 total) {
            // While the rows are still being counted the bar only shows that work goes on.
            progress.setMaximum(int(std::max<qint64>(0, total)));
            progress.setValue(int(done));
            QApplication::processEvents();
            // The callback answers false once Cancel was pressed.
            return !progress.wasCanceled();
        }, format);
    };
    ExportResult result = exportAs(SheetFormat::Xls);
    // A list longer than .xls holds is offered as an .xlsx workbook instead.
    if (result.status == ExportResult::Status::TooManyRows) {
        // Hides the progress dialog so the question is not asked from beneath it.
        progress.reset();
        if (Messages::Ask(parent, Messages::HintTitle(), XlsxOfferText(result))) {
            progress.reset();
            result = exportAs(SheetFormat::Xlsx);
        } else {
            // Declining stays silent: a result that wrote nothing is only reported when its
            // message is non-empty.
            result.message.clear();
        }
    }
    progress.reset();
    // Runs after every outcome, including a cancel or failure, and before the button is enabled
    // again and the outcome is told.
    if (afterExport)
        afterExport();
    if (button)
        button->setEnabled(true);
    if (result.Written())
        Messages::Show(parent, Messages::InfoTitle(), result.message);
    else if (!result.message.isEmpty())
        Messages::Show(parent, Messages::HintTitle(), result.message, MessageIcon::Warning);
}
