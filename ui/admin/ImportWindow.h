#pragma once
// "数据导入": brings buildings, landlords, listings or customers in from a spreadsheet file.
// Kind and file → sheet and header row → the columns mapped by their headers (each can be
// changed) → a preview of the first 50 rows → 检查 (every row through the entry window's checks,
// the problems in a grid that can be saved as a spreadsheet) → 导入 → 撤销本次导入. Open to an
// operator who may add records of the chosen kind.
#include <QWidget>

#include "grid/SheetReader.h"
#include "records/import/RecordImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class ImportWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ImportWindow(QWidget* parent = nullptr);

    // Reads the file (as 选择文件 does after its dialog).
    void OpenFile(const QString& path);
    void SetKind(ImportKind kind);
    void Check();
    void Import();
    void Undo();
    // 导出报告 to this file.
    void SaveReport(const QString& path);

    QTableWidget* Mapping() const { return mapping_; }
    QTableWidget* Preview() const { return preview_; }
    QTableWidget* Report() const { return report_; }
    QPushButton* UndoButton() const { return undo_; }
    QCheckBox* AllOrNothing() const { return allOrNothing_; }
    QCheckBox* KeepNumbers() const { return keepNumbers_; }
    QComboBox* Encoding() const { return encoding_; }
    const ImportResult& LastResult() const { return last_; }

private:
    ImportKind kind() const;
    ImportPlan plan() const;
    const ReadSheet* sheet() const;
    // The sheet to check or import: none (and said why) without a file or the permission.
    const ReadSheet* readySheet();
    void chooseFile();
    void fillSheets();
    void fillMapping();
    void fillPreview();
    void showResult(const ImportResult& result);
    bool allowed();
    ImportProgress progress();
    void setBusy(bool busy);

    QComboBox* kind_ = nullptr;
    QLineEdit* file_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QComboBox* sheet_ = nullptr;
    QSpinBox* headerRow_ = nullptr;
    QCheckBox* keepNumbers_ = nullptr;
    QCheckBox* allOrNothing_ = nullptr;
    QTableWidget* mapping_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QTableWidget* report_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* saveReport_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;

    QString path_;
    SheetBook book_;
    ImportResult last_;
    ImportBatch batch_;
    bool cancelled_ = false;
};
