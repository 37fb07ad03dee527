/*
 * Edits the entries of the project-type tables. The left tree has one item per ProjectTypeList
 * label, and taking an item loads that table's entries into the right list. Prefix tables get two
 * more columns plus the prefix and 含工号 controls; other tables show only position and name. Taking
 * a table puts the window in add mode, and clicking an entry switches it to change/delete mode and
 * copies the entry's fields into the boxes. Add, Change and Delete hand the boxes to the
 * ProjectTypes functions, report only refusals, and rebuild the list after a success.
 */
#include "ui/admin/ProjectTypesWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/ProjectTypes.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"

namespace {

// Item data role on column 0 that carries each entry's key; Change and Delete pass this key on
// rather than the row's text.
constexpr int kKeyRole = Qt::UserRole + 1;
const QString kTitle = QStringLiteral("项目类型");
// Column 3 text is compared against this to tick the 含工号 box; any other text leaves the box
// unchecked.
const QString kTrue = QStringLiteral("真");

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    return b;
}

}  // namespace

ProjectTypesWindow::ProjectTypesWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    SetClientSize(this, 494, 325);

    EnsureConnected();

    // Left: the 14 tables.
    auto* treeGroup = new QGroupBox(this);
    treeGroup->setGeometry(8, 5, 200, 310);
    tree_ = new QTreeWidget(treeGroup);
    tree_->setAccessibleName(kTitle);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    for (const ProjectType& t : ProjectTypeList())
        tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{t.label}));
    auto* treeLayout = new QVBoxLayout(treeGroup);
    treeLayout->addWidget(tree_);

    // Right, upper: the entries of the table taken.
    auto* listGroup = new QGroupBox(this);
    listGroup->setGeometry(216, 5, 272, 220);
    list_ = new QTreeWidget(listGroup);
    list_->setAccessibleName(QStringLiteral("条目列表"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(list_);

    // Right, lower: the entry boxes and buttons.
    auto* editGroup = new QGroupBox(this);
    editGroup->setGeometry(216, 230, 272, 85);
    nameLabel_ = new QLabel(QStringLiteral("名称："), editGroup);
    nameBox_ = new QLineEdit(editGroup);
    nameBox_->setAccessibleName(QStringLiteral("名称"));
    nameLabel_->setBuddy(nameBox_);
    prefixLabel_ = new QLabel(QStringLiteral("前缀名："), editGroup);
    prefixBox_ = new QLineEdit(editGroup);
    prefixBox_->setAccessibleName(QStringLiteral("前缀名"));
    prefixBox_->setFixedWidth(44);
    prefixLabel_->setBuddy(prefixBox_);
    withOperatorBox_ = new QCheckBox(QStringLiteral("含工号"), editGroup);
    withOperatorBox_->setAccessibleName(withOperatorBox_->text());
    addButton_ = button(QStringLiteral("增加"), editGroup);
    changeButton_ = button(QStringLiteral("修改"), editGroup);
    deleteButton_ = button(QStringLiteral("删除"), editGroup);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(3);
    boxes->addWidget(nameLabel_);
    boxes->addWidget(nameBox_);
    boxes->addWidget(prefixLabel_);
    boxes->addWidget(prefixBox_);
    boxes->addWidget(withOperatorBox_);
    boxes->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(addButton_);
    buttons->addWidget(changeButton_);
    buttons->addWidget(deleteButton_);
    auto* editLayout = new QVBoxLayout(editGroup);
    editLayout->setContentsMargins(6, 6, 6, 6);   // room for the prefix controls in one row
    editLayout->addLayout(boxes);
    editLayout->addLayout(buttons);

    // Until a table is taken, the window shows the two-column layout with the prefix controls
    // hidden, and all three buttons stay disabled.
    setColumns(false);
    addButton_->setEnabled(false);
    changeButton_->setEnabled(false);
    deleteButton_->setEnabled(false);

    // Both signals lead to takeItem. A click on a different item can fire both and reload the
    // table twice, while a click on the current item fires only itemClicked. takeItem ignores the
    // null item that currentItemChanged can report.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { takeItem(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { takeItem(item); });
    tree_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { entryClicked(item); });
    connect(nameBox_, &QLineEdit::returnPressed, this, [this] {
        // Enter adds, as the button would, while adding is what the window offers.
        if (addButton_->isEnabled())
            Add();
    });
    connect(addButton_, &QPushButton::clicked, this, &ProjectTypesWindow::Add);
    connect(changeButton_, &QPushButton::clicked, this, &ProjectTypesWindow::Change);
    connect(deleteButton_, &QPushButton::clicked, this, &ProjectTypesWindow::Delete);
}

bool ProjectTypesWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the tree is watched. A FocusOut arms treeLostFocus_, and the next FocusIn takes the
    // current item again, re-reading its entries and resetting the boxes to add mode. The event is
    // always passed on, never consumed.
    if (watched == tree_) {
        if (event->type() == QEvent::FocusOut) {
            treeLostFocus_ = true;
        } else if (event->type() == QEvent::FocusIn && treeLostFocus_) {
            // Coming back to the tree takes its item again (re-reads the table).
            treeLostFocus_ = false;
            if (QTreeWidgetItem* item = tree_->currentItem())
                takeItem(item);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectTypesWindow::TakeType(const QString& label)
{
    const QList<QTreeWidgetItem*> found = tree_->findItems(label, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    // setCurrentItem fires currentItemChanged, which runs takeItem. When the item is already
    // current no signal fires, so takeItem is called directly instead.
    if (tree_->currentItem() != found.first())
        tree_->setCurrentItem(found.first());   // takes it
    else
        takeItem(found.first());
}

void ProjectTypesWindow::ClickEntry(int row)
{
    if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
        list_->setCurrentItem(item);
        entryClicked(item);
    }
}

void ProjectTypesWindow::takeItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // table_ becomes whatever ProjectTypeTable maps the label to. The title gains the label, and
    // IsPrefixTable picks the column layout.
    const QString label = item->text(0);
    table_ = ProjectTypeTable(label);
    setWindowTitle(QStringLiteral(" 项目类型--") + label);
    setColumns(IsPrefixTable(table_));
    fillList();
    // Add mode: the fresh list has no chosen entry, so only adding is enabled and the boxes are
    // emptied.
    addButton_->setEnabled(true);
    changeButton_->setEnabled(false);
    deleteButton_->setEnabled(false);
    nameBox_->clear();
    prefixBox_->clear();
    withOperatorBox_->setChecked(false);
}

void ProjectTypesWindow::setColumns(bool prefixes)
{
    // Column widths total 230 in both layouts (40+65+65+60 and 40+190). The name box narrows from
    // 208 to 50 to leave room for the prefix box and the check box in the same row.
    if (prefixes) {
        list_->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("前缀名"),
                                QStringLiteral("含工号")});
        list_->setColumnWidth(0, 40);
        list_->setColumnWidth(1, 65);
        list_->setColumnWidth(2, 65);
        list_->setColumnWidth(3, 60);
        nameBox_->setFixedWidth(50);
    } else {
        // setHeaderLabels does not shrink a header, so the count is set to 2 here to drop the
        // columns left over from a prefix table.
        list_->setColumnCount(2);
        list_->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称")});
        list_->setColumnWidth(0, 40);
        list_->setColumnWidth(1, 190);
        nameBox_->setFixedWidth(208);
    }
    prefixLabel_->setVisible(prefixes);
    prefixBox_->setVisible(prefixes);
    withOperatorBox_->setVisible(prefixes);
}

void ProjectTypesWindow::fillList()
{
    list_->clear();
    const bool prefixes = IsPrefixTable(table_);
    for (const ProjectTypeEntry& e : LoadProjectTypeEntries(table_)) {
        // Fields go in column order 序号, 名称, then 前缀名 and 含工号 for prefix tables, matching
        // setColumns. entryClicked reads columns 1 to 3 back by these positions.
        QStringList texts{e.position, e.name};
        if (prefixes)
            texts << e.prefix << e.withOperator;
        auto* item = new QTreeWidgetItem(texts);
        item->setData(0, kKeyRole, e.key);
        list_->addTopLevelItem(item);
    }
}

void ProjectTypesWindow::entryClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Change/delete mode. For tables without prefixes, the hidden prefix box and check box are
    // left untouched.
    addButton_->setEnabled(false);
    changeButton_->setEnabled(true);
    deleteButton_->setEnabled(true);
    nameBox_->setText(item->text(1));
    if (IsPrefixTable(table_)) {
        prefixBox_->setText(item->text(2));
        withOperatorBox_->setChecked(item->text(3) == kTrue);
    }
}

bool ProjectTypesWindow::report(bool ok, const QString& title, const QString& message)
{
    // Nothing is shown on success. A failure whose title is the information title gets no icon;
    // any other title gets a warning icon.
    if (!ok)
        Messages::Show(this, title, message,
                       title == Messages::InfoTitle() ? MessageIcon::None : MessageIcon::Warning);
    return ok;
}

void ProjectTypesWindow::Add()
{
    // No table has been taken yet. The button is disabled in that case, but direct calls reach
    // here too.
    if (table_.isEmpty())
        return;
    const ProjectTypeResult r = AddProjectType(
        table_, {nameBox_->text(), prefixBox_->text(), withOperatorBox_->isChecked()});
    if (!report(r.ok, r.title, r.message))
        return;
    // After a success only the name box is cleared and focused, so the prefix and 含工号 settings
    // carry over to the next entry.
    fillList();
    nameBox_->clear();
    nameBox_->setFocus();
}

void ProjectTypesWindow::Change()
{
    QTreeWidgetItem* item = list_->currentItem();
    // The key is taken only while the current item is also selected; otherwise ChangeProjectType
    // receives an empty key.
    const QString key = item && item->isSelected() ? item->data(0, kKeyRole).toString() : QString();
    const ProjectTypeResult r = ChangeProjectType(
        table_, key, {nameBox_->text(), prefixBox_->text(), withOperatorBox_->isChecked()});
    // On success the list is rebuilt, which drops the current item, while Change and Delete stay
    // enabled.
    if (report(r.ok, r.title, r.message))
        fillList();
}

void ProjectTypesWindow::Delete()
{
    QTreeWidgetItem* item = list_->currentItem();
    // Uses the same key rule as Change: an empty key unless the current item is selected.
    const QString key = item && item->isSelected() ? item->data(0, kKeyRole).toString() : QString();
    const ProjectTypeResult r = DeleteProjectType(table_, key);
    if (report(r.ok, r.title, r.message))
        fillList();
}
