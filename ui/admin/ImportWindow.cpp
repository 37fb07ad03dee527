/*
 * Drives the import form. Choosing a kind and a file reads the file into a book of sheets. Picking
 * a sheet and header row rebuilds the column-mapping table and the preview. 检查 and 导入 turn the
 * current widgets into a plan and run it on the chosen sheet with a progress callback. The window
 * keeps the book, the last result (saved by 导出报告) and the last imported batch (taken back by
 * 撤销本次导入) as members, and setBusy brackets every run, resetting the cancel flag.
 */
#include "ui/admin/ImportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "grid/ExportList.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    return b;
}

QTableWidget* table(const QString& name, QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    t->setAccessibleName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(22);
    return t;
}

// Replaces a table's whole content, headers included. Cells past the header count are dropped: a
// row of 5 cells under 3 headers fills only 3 columns, and shorter rows leave their remaining
// cells empty.
void setRows(QTableWidget* t, const QStringList& headers, const QVector<QStringList>& rows)
{
    t->clear();
    t->setColumnCount(int(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

}  // namespace

ImportWindow::ImportWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("数据导入"));
    setAccessibleName(windowTitle());
    resize(860, 640);

    auto* form = new QFormLayout;
    kind_ = new QComboBox(this);
    for (ImportKind k : ImportKinds())
        kind_->addItem(ImportKindName(k), int(k));
    // The kind is set before the change handler is connected, so this does not rebuild the mapping
    // or check permission yet.
    kind_->setCurrentIndex(2);
    form->addRow(QStringLiteral("导入类型"), kind_);

    auto* fileRow = new QHBoxLayout;
    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    file_->setAccessibleName(QStringLiteral("文件"));
    auto* choose = button(QStringLiteral("选择文件…"), this);
    encoding_ = new QComboBox(this);
    encoding_->setAccessibleName(QStringLiteral("编码"));
    encoding_->addItem(QStringLiteral("自动识别编码"), int(TextEncoding::Detect));
    encoding_->addItem(QStringLiteral("UTF-8"), int(TextEncoding::Utf8));
    encoding_->addItem(QStringLiteral("GBK"), int(TextEncoding::Gbk));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(encoding_);
    form->addRow(QStringLiteral("文件"), fileRow);

    auto* sheetRow = new QHBoxLayout;
    sheet_ = new QComboBox(this);
    sheet_->setAccessibleName(QStringLiteral("工作表"));
    headerRow_ = new QSpinBox(this);
    headerRow_->setAccessibleName(QStringLiteral("标题行"));
    // The header row is one-based and stays 1..1 until a sheet exists; fillSheets and the sheet
    // handler widen it to the sheet's row count.
    headerRow_->setRange(1, 1);
    keepNumbers_ = new QCheckBox(QStringLiteral("沿用文件中的编号"), this);
    keepNumbers_->setAccessibleName(keepNumbers_->text());
    allOrNothing_ = new QCheckBox(QStringLiteral("全部通过才导入"), this);
    allOrNothing_->setAccessibleName(allOrNothing_->text());
    sheetRow->addWidget(sheet_, 1);
    sheetRow->addWidget(new QLabel(QStringLiteral("标题行"), this));
    sheetRow->addWidget(headerRow_);
    sheetRow->addWidget(keepNumbers_);
    sheetRow->addWidget(allOrNothing_);
    form->addRow(QStringLiteral("工作表"), sheetRow);

    mapping_ = table(QStringLiteral("列对应"), this);
    preview_ = table(QStringLiteral("预览"), this);
    report_ = table(QStringLiteral("检查报告"), this);
    mapping_->setColumnCount(2);
    mapping_->setHorizontalHeaderLabels({QStringLiteral("文件中的列"), QStringLiteral("导入为")});
    mapping_->horizontalHeader()->setStretchLastSection(true);
    report_->horizontalHeader()->setStretchLastSection(true);

    auto* tables = new QHBoxLayout;
    tables->addWidget(mapping_, 1);
    tables->addWidget(preview_, 2);

    auto* buttons = new QHBoxLayout;
    check_ = button(QStringLiteral("检查"), this);
    import_ = button(QStringLiteral("导入"), this);
    undo_ = button(QStringLiteral("撤销本次导入"), this);
    saveReport_ = button(QStringLiteral("导出报告"), this);
    cancel_ = button(QStringLiteral("取消"), this);
    bar_ = new QProgressBar(this);
    bar_->setAccessibleName(QStringLiteral("进度"));
    for (QPushButton* b : {check_, import_, undo_, saveReport_})
        buttons->addWidget(b);
    buttons->addWidget(bar_, 1);
    buttons->addWidget(cancel_);
    undo_->setEnabled(false);
    cancel_->setEnabled(false);

    status_ = new QLabel(this);
    status_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tables, 3);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(report_, 2);

    // A new kind brings a new field list and a new permission, so the mapping is rebuilt and the
    // permission is checked at once.
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        fillMapping();
        allowed();
    });
    connect(choose, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    // A new encoding rereads the current file from disk; before any file is chosen it does
    // nothing.
    connect(encoding_, &QComboBox::currentIndexChanged, this, [this] {
        if (!path_.isEmpty())
            OpenFile(path_);
    });
    // GuessHeaderRow's answer is zero-based while the spin box is one-based, hence the +1. If
    // setValue changes the value, valueChanged rebuilds the mapping once more before the explicit
    // call.
    connect(sheet_, &QComboBox::currentIndexChanged, this, [this] {
        const ReadSheet* s = sheet();
        headerRow_->setRange(1, std::max(1, s ? int(s->rows.size()) : 1));
        headerRow_->setValue(s ? GuessHeaderRow(kind(), s->rows) + 1 : 1);
        fillMapping();
    });
    connect(headerRow_, &QSpinBox::valueChanged, this, [this] { fillMapping(); });
    connect(check_, &QPushButton::clicked, this, &ImportWindow::Check);
    connect(import_, &QPushButton::clicked, this, &ImportWindow::Import);
    connect(undo_, &QPushButton::clicked, this, &ImportWindow::Undo);
    // Cancel only raises a flag, which the progress callback returns on its next report.
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    connect(saveReport_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出报告"), ExportFilePath(QStringLiteral("导入检查报告.xls")),
                                                          QStringLiteral("电子表格 (*.xls *.xlsx)"));
        if (!path.isEmpty())
            SaveReport(path);
    });
    // The report grid starts with its headers and no rows.
    setRows(report_, ImportReportHeaders(), {});
}

ImportKind ImportWindow::kind() const
{
    // The kind travels as item data, so the combo's order does not matter.
    return ImportKind(kind_->currentData().toInt());
}

void ImportWindow::SetKind(ImportKind k)
{
    kind_->setCurrentIndex(kind_->findData(int(k)));
}

const ReadSheet* ImportWindow::sheet() const
{
    const int i = sheet_->currentIndex();
    // Null when nothing is selected (index -1 after a clear) or the index is outside the book's
    // sheets.
    return i >= 0 && i < book_.sheets.size() ? &book_.sheets[i] : nullptr;
}

bool ImportWindow::allowed()
{
    return AllowedOrSay(this, ImportPermission(kind()));
}

void ImportWindow::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择文件"), ExportFolder(),
                                                      QStringLiteral("电子表格 (*.xlsx *.xls *.ods *.csv *.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

void ImportWindow::OpenFile(const QString& path)
{
    // The path is kept even if reading fails, so changing the encoding retries the same file.
    path_ = path;
    file_->setText(path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    book_ = ReadSheetFile(path, TextEncoding(encoding_->currentData().toInt()));
    QApplication::restoreOverrideCursor();
    // fillSheets runs either way, rebuilding the sheet list from whatever book was just read.
    if (!book_.Ok())
        Messages::Show(this, Messages::HintTitle(), book_.error, MessageIcon::Warning);
    fillSheets();
    // Only CSV reads report the encoding used: GBK is named as such, and any other encoding is
    // shown as UTF-8.
    if (book_.Ok() && book_.format == QLatin1String("csv"))
        SetLabelText(status_, QStringLiteral("按%1编码读取").arg(book_.encoding == TextEncoding::Gbk ? QStringLiteral("GBK")
                                                                                                 : QStringLiteral("UTF-8")));
}

void ImportWindow::fillSheets()
{
    // The sheet combo's signals are blocked while it is refilled, so its handler does not run once
    // per added item. The header row is then set with its own signals blocked, leaving a single
    // fillMapping call at the end.
    const QSignalBlocker block(sheet_);
    sheet_->clear();
    for (const ReadSheet& s : book_.sheets)
        sheet_->addItem(s.name);
    const ReadSheet* s = sheet();
    headerRow_->setRange(1, std::max(1, s ? int(s->rows.size()) : 1));
    {
        const QSignalBlocker blockRow(headerRow_);
        headerRow_->setValue(s ? GuessHeaderRow(kind(), s->rows) + 1 : 1);
    }
    fillMapping();
}

void ImportWindow::fillMapping()
{
    const ReadSheet* s = sheet();
    const int header = headerRow_->value() - 1;
    // The header row must exist in the sheet; otherwise there are no headers, and the mapping and
    // preview come out empty.
    const QStringList headers = s && header < s->rows.size() ? s->rows[header] : QStringList();
    const QVector<int> mapped = MapColumns(kind(), headers);
    const QList<ImportField>& fields = ImportFields(kind());
    mapping_->setRowCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        mapping_->setItem(c, 0, new QTableWidgetItem(headers[c]));
        // Each choice stores the field's index in ImportFields as its data, with -1 for （不导入）;
        // plan() reads these back row by row.
        auto* choice = new QComboBox(mapping_);
        choice->setAccessibleName(QStringLiteral("导入为：") + headers[c]);
        choice->addItem(QStringLiteral("（不导入）"), -1);
        for (int f = 0; f < fields.size(); ++f)
            choice->addItem(fields[f].label, f);
        // mapped.value falls back to -1 past its end. With mapped = {3} and two headers, column 0
        // selects field 3 and column 1 selects （不导入）.
        choice->setCurrentIndex(choice->findData(mapped.value(c, -1)));
        mapping_->setCellWidget(c, 1, choice);
    }
    fillPreview();
}

void ImportWindow::fillPreview()
{
    const ReadSheet* s = sheet();
    const int header = headerRow_->value() - 1;
    const QStringList headers = s && header < s->rows.size() ? s->rows[header] : QStringList();
    // The preview shares the mapping's header row and passes 50 as PreviewRows' limit.
    setRows(preview_, headers, s ? PreviewRows(*s, header, 50) : QVector<QStringList>());
}

ImportPlan ImportWindow::plan() const
{
    ImportPlan p;
    p.kind = kind();
    // The plan's header row is zero-based, one less than the spin box shows.
    p.headerRow = headerRow_->value() - 1;
    p.keepNumbers = keepNumbers_->isChecked();
    p.allOrNothing = allOrNothing_->isChecked();
    // One entry per file column in table order, with -1 where a cell has no combo or （不导入） is
    // chosen.
    for (int c = 0; c < mapping_->rowCount(); ++c) {
        const auto* choice = qobject_cast<QComboBox*>(mapping_->cellWidget(c, 1));
        p.mapping.append(choice ? choice->currentData().toInt() : -1);
    }
    return p;
}

ImportProgress ImportWindow::progress()
{
    // The callback updates the bar and processes pending events so the window repaints and a
    // cancel click can arrive. It returns whether to go on. The maximum is kept at least 1,
    // because a total of 0 would otherwise give a 0..0 range.
    return [this](int done, int total) {
        bar_->setMaximum(std::max(1, total));
        bar_->setValue(done);
        QApplication::processEvents();
        return !cancelled_;
    };
}

void ImportWindow::setBusy(bool busy)
{
    // The flag is reset on entering and on leaving a run, so a cancel never carries into the next
    // run.
    cancelled_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{check_, import_, saveReport_, kind_, sheet_, headerRow_})
        w->setEnabled(!busy);
    // Undo is offered only when idle and a batch from a finished import is held; cancel is enabled
    // only while busy.
    undo_->setEnabled(!busy && batch_.Count() > 0);
    cancel_->setEnabled(busy);
}

void ImportWindow::showResult(const ImportResult& result)
{
    // Kept so 导出报告 saves the problems from the latest check or import.
    last_ = result;
    setRows(report_, ImportReportHeaders(), ImportReportRows(result.problems));
    SetLabelText(status_, result.message);
}

const ReadSheet* ImportWindow::readySheet()
{
    const ReadSheet* s = sheet();
    if (!s) {
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("请先选择要导入的文件！"));
        return nullptr;
    }
    // Permission is checked on every run, not only when the kind changes.
    return allowed() ? s : nullptr;
}

void ImportWindow::Check()
{
    const ReadSheet* s = readySheet();
    if (!s)
        return;
    setBusy(true);
    const ImportResult result = CheckImport(*s, plan(), progress());
    setBusy(false);
    showResult(result);
}

void ImportWindow::Import()
{
    const ReadSheet* s = readySheet();
    if (!s)
        return;
    setBusy(true);
    const ImportResult result = RunImport(*s, plan(), progress());
    // Only a finished import replaces the undo batch; any other status keeps the earlier one. The
    // batch is set before setBusy(false), so the undo button's state reflects it.
    if (result.status == ImportResult::Status::Done)
        batch_ = result.batch;
    setBusy(false);
    showResult(result);
    if (result.status == ImportResult::Status::Done)
        Messages::Show(this, Messages::InfoTitle(), result.message);
    else
        Messages::Show(this, Messages::HintTitle(), result.message, MessageIcon::Warning);
}

void ImportWindow::Undo()
{
    // With no batch there is nothing to ask about or undo.
    if (batch_.Count() == 0)
        return;
    if (!Messages::Ask(this, Messages::HintTitle(),
                       QStringLiteral("确定要撤销本次导入的%1条记录吗？").arg(batch_.Count())))
        return;
    const UndoResult undone = UndoImport(batch_);
    // A failed undo keeps the batch, so the button stays enabled for another try.
    if (undone.Done())
        batch_ = {};
    undo_->setEnabled(batch_.Count() > 0);
    SetLabelText(status_, undone.Message());
    Messages::Show(this, undone.Done() ? Messages::InfoTitle() : Messages::HintTitle(), undone.Message(),
                   undone.Done() ? MessageIcon::Information : MessageIcon::Warning);
}

void ImportWindow::SaveReport(const QString& path)
{
    QString error;
    // Writes the problems of the last shown result, and reports the error text on failure.
    if (SaveImportReport(last_.problems, path, &error))
        Messages::Show(this, Messages::InfoTitle(), QStringLiteral("导出成功！"));
    else
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("导出失败：") + error, MessageIcon::Warning);
}
