#pragma once
// "项目类型": edits the lookup lists and the numbering prefixes.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ProjectTypesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProjectTypesWindow(QWidget* parent = nullptr);

    // Takes the tree item of this label, as a click on it does.
    void TakeType(const QString& label);
    // Clicks the entry list's row (from 0).
    void ClickEntry(int row);
    void Add();
    void Change();
    void Delete();

    QString CurrentTable() const { return table_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeItem(QTreeWidgetItem* item);
    void entryClicked(QTreeWidgetItem* item);
    void setColumns(bool prefixes);
    void fillList();
    // Shows a refusal or failure; true when the action went through.
    bool report(bool ok, const QString& title, const QString& message);

    QTreeWidget* tree_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    QLabel* prefixLabel_ = nullptr;
    QLineEdit* prefixBox_ = nullptr;
    QCheckBox* withOperatorBox_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* changeButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QString table_;
    bool treeLostFocus_ = false;
};
