/*
 * Declares the operator-permission window. The accessors hand out its list, input boxes, check
 * boxes and selected-operator label, and the public methods are the same actions its buttons and
 * list clicks run, so each can be driven without a click.
 */
#pragma once
// "授权管理": operators and their 52 permissions.
#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class PermissionWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PermissionWindow(QWidget* parent = nullptr);

    QTreeWidget* OperatorList() const { return m_list; }
    QLineEdit* NumberBox() const { return m_number; }
    QLineEdit* NameBox() const { return m_name; }
    const QList<QCheckBox*>& PermissionBoxes() const { return m_boxes; }
    QString SelectedOperator() const { return m_selectedId; }
    QLabel* SelectedLabel() const { return m_selectedLabel; }

    void FillOperators();
    void SelectOperator(int row);
    void AddOperator();
    void DeleteOperator();
    void SelectAll();
    void ClearAll();
    void SavePermissions();

private:
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QList<QCheckBox*> m_boxes;
    QLabel* m_selectedLabel = nullptr;
    // Number of the operator last chosen through SelectOperator; empty until then and after a
    // successful deletion.
    QString m_selectedId;
    QString m_selectedName;
};
