/*
 * Builds the operator-permission window: an operator list on the left, number and name boxes for
 * adding an operator, and a grid of permission check boxes on the right. Clicking a list row runs
 * SelectOperator, which remembers that operator's number and name and loads its flags into the
 * boxes. 修改权限 writes the boxes back for the remembered number. Adding and deleting go through the
 * free functions of the same names and refill the list only on success. Every outcome is shown
 * through showOutcome.
 */
#include "ui/admin/PermissionWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "admin/Operators.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {
// Shows one outcome from the operator functions: the information icon when the outcome asks for
// it, no icon otherwise.
void showOutcome(QWidget* parent, const MessageOutcome& out)
{
    Messages::Show(parent, out.title, out.text, out.informationIcon ? MessageIcon::Information : MessageIcon::None);
}
}  // namespace

PermissionWindow::PermissionWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("授权管理"));
    SetClientSize(this, 764, 375);
    EnsureConnected();

    m_list = new QTreeWidget(this);
    m_list->setGeometry(8, 8, 200, 230);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("操作员工号"), QStringLiteral("操作员姓名")});
    m_list->setColumnWidth(0, 85);
    m_list->setColumnWidth(1, 90);
    m_list->setAccessibleName(QStringLiteral("操作员列表"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The clicked item is turned into its row index, so clicks and direct calls both go through
    // SelectOperator.
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { SelectOperator(m_list->indexOfTopLevelItem(item)); });

    auto* group = new QGroupBox(this);
    group->setGeometry(8, 237, 200, 80);
    auto* numberLabel = new QLabel(QStringLiteral("工号"), group);
    numberLabel->setGeometry(10, 14, 36, 22);
    m_number = new QLineEdit(group);
    m_number->setGeometry(50, 14, 138, 22);
    LimitBox(m_number, 5);
    // Only digits can be typed, and the empty string also matches, so the box may be left blank.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_number));
    m_number->setAccessibleName(QStringLiteral("工号"));
    numberLabel->setBuddy(m_number);
    auto* nameLabel = new QLabel(QStringLiteral("姓名"), group);
    nameLabel->setGeometry(10, 46, 36, 22);
    m_name = new QLineEdit(group);
    m_name->setGeometry(50, 46, 138, 22);
    LimitBox(m_name, 10);
    m_name->setAccessibleName(QStringLiteral("姓名"));
    nameLabel->setBuddy(m_name);

    // Boxes fill thirteen per column across four columns at the x positions below. For example,
    // index 27 lands in column 27/13 = 2 (x 496) at row 27%13 = 1 (y 8+24 = 32). Box i stands for
    // flag i of PermissionFlags.
    const QStringList& names = PermissionNames();
    const int xs[] = {224, 360, 496, 632};
    for (int i = 0; i < names.size(); ++i) {
        auto* box = new QCheckBox(names[i], this);
        box->setGeometry(xs[i / 13], 8 + 24 * (i % 13), 130, 22);
        box->setAccessibleName(names[i]);
        m_boxes << box;
    }

    auto button = [this](const QString& text, int x, void (PermissionWindow::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, 336, 84, 28);
        b->setAccessibleName(text);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button(QStringLiteral("增加操作员"), 8, &PermissionWindow::AddOperator);
    button(QStringLiteral("删除操作员"), 100, &PermissionWindow::DeleteOperator);
    button(QStringLiteral("全选"), 392, &PermissionWindow::SelectAll);
    button(QStringLiteral("清空"), 484, &PermissionWindow::ClearAll);
    button(QStringLiteral("修改权限"), 672, &PermissionWindow::SavePermissions);

    auto* current = new QLabel(QStringLiteral("当前操作员："), this);
    current->setGeometry(224, 318, 80, 16);
    m_selectedLabel = new QLabel(this);
    m_selectedLabel->setGeometry(304, 318, 80, 16);
    m_selectedLabel->setAccessibleName(QStringLiteral("当前操作员"));
    auto* note = new QLabel(QStringLiteral("注：请先选择操作员"), this);
    note->setGeometry(224, 342, 150, 16);

    FillOperators();
}

void PermissionWindow::FillOperators()
{
    // Clearing drops every item and the current row with it; the remembered operator in
    // m_selectedId is left as it was.
    m_list->clear();
    for (const OperatorRow& row : ListOperators())
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.id, row.name}));
}

void PermissionWindow::SelectOperator(int row)
{
    // topLevelItem yields null for a row outside the list, and then the selection and the boxes
    // stay unchanged.
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return;
    m_list->setCurrentItem(item);
    // Column 0 holds the operator number and column 1 the name, in the order FillOperators adds
    // them.
    m_selectedId = item->text(0);
    m_selectedName = item->text(1);
    SetLabelText(m_selectedLabel, m_selectedId);
    const PermissionFlags flags = ReadPermissions(m_selectedId);
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(flags[size_t(i)]);
}

void PermissionWindow::AddOperator()
{
    // The boxes are cleared only when the add succeeds, so a refused entry stays for correction.
    // The list is refilled after the message is shown, and only on success.
    const MessageOutcome out = ::AddOperator(m_number->text(), m_name->text());
    if (out.ok) {
        m_number->clear();
        m_name->clear();
    }
    showOutcome(this, out);
    if (out.ok)
        FillOperators();
}

void PermissionWindow::DeleteOperator()
{
    // m_selectedId is passed as it stands. It is empty when no operator has been clicked since the
    // window opened or since the last successful deletion.
    const MessageOutcome out = ::DeleteOperator(m_selectedId);
    showOutcome(this, out);
    if (out.ok) {
        m_selectedId.clear();
        m_selectedName.clear();
        SetLabelText(m_selectedLabel, QString());
        FillOperators();
    }
}

void PermissionWindow::SelectAll()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(true);
}

void PermissionWindow::ClearAll()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
}

void PermissionWindow::SavePermissions()
{
    // Starts from all-false flags and copies each box by index, the reverse of what SelectOperator
    // does. Each outcome returned is shown in turn.
    PermissionFlags flags{};
    for (int i = 0; i < m_boxes.size(); ++i)
        flags[size_t(i)] = m_boxes[i]->isChecked();
    for (const MessageOutcome& out : ::SavePermissions(m_selectedId, flags))
        showOutcome(this, out);
}
