#pragma once
// The "导出" button of a list window, shared by the list windows.
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

// Refuses (through Messages) when the list is not in the export table or the operator lacks
// its export permission. Otherwise exports the list behind a cancellable progress dialog with
// `button` disabled, runs `afterExport` (the window shows its grid again with the query it
// showed), enables the button and tells the outcome; a cancel is not told.
void RunExportAction(QWidget* parent, const QString& listName, QPushButton* button,
                     const std::function<void()>& afterExport);
