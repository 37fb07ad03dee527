/*
 * Builds the listing list on the shared record list window: three rows above the grid (text
 * search, status boxes with range search, colour legend with action buttons), then wires the
 * grid's colours, row menu and buttons. The WHERE text in condition_ is the state every search
 * path writes, and each path ends in fillCondition, which appends it to the listing query and
 * refills the grid. A status click toggles one status inside the condition in force, a search
 * replaces the condition with its plan's, and 刷新 returns to the all-listings condition. Actions on
 * the selected row first pass AllowedOnSelection and otherwise do nothing.
 */
#include "ui/listings/ListingListWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/listings/ListingDelete.h"
#include "records/listings/SelectedListing.h"
#include "ui/listings/FollowUpWindows.h"
#include "ui/listings/ListingEditWindow.h"
#include "ui/listings/ListingWindows.h"
#include "ui/widgets/ColourLegend.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/ExportAction.h"
#include "ui/widgets/ListWindowParts.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// Settings handed to the base class; the base query uses kListingAllCondition, the same condition
// condition_ starts with, so the first fill and the base query agree.
RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kListingListTitle;
    s.titleLabel = true;
    s.columns = ListingListColumns();
    s.mode = RecordGrid::Mode::VisibleRows;
    s.gridMinimum = QSize(778, 330);
    s.key = kListingListKey;
    s.baseQuery = ListingListQuery() + kListingAllCondition;
    return s;
}

// A search-field drop-down whose items carry each field's value as item data; the given name
// becomes its accessible name, which the panels build from an ordinal and a role.
QComboBox* fieldBox(const QList<SearchField>& fields, const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const SearchField& f : fields)
        box->addItem(f.item, f.value);
    // The box names no field until one is chosen.
    box->setEditable(false);
    // Index -1 leaves the box on its placeholder "暂无查询" instead of silently choosing the first
    // field.
    box->setCurrentIndex(-1);
    box->setPlaceholderText(QStringLiteral("暂无查询"));
    box->setAccessibleName(name);
    return box;
}

// An untouched field box yields -1 rather than the first item's value, so the search builders can
// tell "no field" from a real field; otherwise the item data as an int.
int chosenValue(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

}  // namespace

ListingListWindow::ListingListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent), condition_(kListingAllCondition)
{
    // The base window's own search strip is hidden; the panels built below take its place.
    Search()->hide();
    // Accessible names are ordinal plus role, e.g. "第二" + "查询类型" gives "第二查询类型" for the second
    // panel's field box.
    static const QStringList ordinals{QStringLiteral("第一"), QStringLiteral("第二"), QStringLiteral("第三")};

    // First row: the three text panels, the third with its 查询.
    auto* textRow = new QWidget(this);
    auto* textLayout = new QHBoxLayout(textRow);
    textLayout->setContentsMargins(0, 0, 0, 0);
    // Three text panels, each field box, fuzzy tick and a stretching text box; Enter in any text
    // box runs the same SearchText as the 查询 button.
    for (int i = 0; i < 3; ++i) {
        TextPanel& p = text_[size_t(i)];
        p.field = fieldBox(ListingTextFields(), ordinals[i] + QStringLiteral("查询类型"), textRow);
        p.fuzzy = new QCheckBox(QStringLiteral("模糊"), textRow);
        p.fuzzy->setAccessibleName(ordinals[i] + QStringLiteral("模糊"));
        p.text = new QLineEdit(textRow);
        p.text->setAccessibleName(ordinals[i] + QStringLiteral("查询内容"));
        textLayout->addWidget(p.field);
        textLayout->addWidget(p.fuzzy);
        textLayout->addWidget(p.text, 1);
        connect(p.text, &QLineEdit::returnPressed, this, &ListingListWindow::SearchText);
    }
    textSearch_ = new QPushButton(QStringLiteral("查询"), textRow);
    textSearch_->setAccessibleName(QStringLiteral("文字查询"));
    textLayout->addWidget(textSearch_);
    connect(textSearch_, &QPushButton::clicked, this, &ListingListWindow::SearchText);

    // Second row: the status boxes, then the range panel.
    auto* rangeRow = new QWidget(this);
    auto* rangeLayout = new QHBoxLayout(rangeRow);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    // Seven boxes taken by index from ListingStatusBoxes, filling status_ exactly. All start
    // ticked to match the all-listings condition. They react to clicked, which setChecked does not
    // emit, so RefreshList can re-tick them without rerunning statusClicked.
    for (int i = 0; i < 7; ++i) {
        auto* box = new QCheckBox(ListingStatusBoxes()[size_t(i)].caption, rangeRow);
        box->setChecked(true);
        status_[size_t(i)] = box;
        rangeLayout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) { statusClicked(i, ticked); });
    }
    rangeLayout->addSpacing(8);
    // Two range panels; the comparison box's index is what SearchRange passes on, so its items
    // stay in ListingComparisons order.
    for (int i = 0; i < 2; ++i) {
        RangePanel& p = range_[size_t(i)];
        p.field = fieldBox(ListingRangeFields(), ordinals[i] + QStringLiteral("查询条件"), rangeRow);
        p.comparison = new QComboBox(rangeRow);
        p.comparison->addItems(ListingComparisons());
        p.comparison->setAccessibleName(ordinals[i] + QStringLiteral("比较方式"));
        p.value = new QLineEdit(rangeRow);
        p.value->setAccessibleName(ordinals[i] + QStringLiteral("条件数值"));
        p.value->setMaximumWidth(70);
        rangeLayout->addWidget(p.field);
        rangeLayout->addWidget(p.comparison);
        rangeLayout->addWidget(p.value);
        connect(p.value, &QLineEdit::returnPressed, this, &ListingListWindow::SearchRange);
    }
    rangeSearch_ = new QPushButton(QStringLiteral("查询"), rangeRow);
    rangeSearch_->setAccessibleName(QStringLiteral("范围查询"));
    rangeLayout->addWidget(rangeSearch_);
    rangeLayout->addStretch(1);
    connect(rangeSearch_, &QPushButton::clicked, this, &ListingListWindow::SearchRange);

    // Third row: the colour legend, then the buttons. The colours in force when the list opens.
    const AppConfig settings = Settings();
    auto* actionRow = new QWidget(this);
    auto* actionLayout = new QHBoxLayout(actionRow);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    QList<LegendEntry> legend;
    for (const ListingStatusBox& entry : ListingStatusBoxes())
        legend.append({entry.caption, settings.colour(entry.colour)});
    AddColourLegend(actionLayout, actionRow, legend, LegendOrder::CaptionFirst);
    actionLayout->addStretch(1);
    // MakeButtonRow fills actions_, which ActionButton searches by caption; the connections below
    // depend on these exact captions.
    actionLayout->addLayout(MakeButtonRow(actionRow, {QStringLiteral("导出"), QStringLiteral("刷新"),
                                                      QStringLiteral("修改"), QStringLiteral("删除"),
                                                      QStringLiteral("跟进"), QStringLiteral("查看")},
                                          &actions_));
    AddAboveGrid(textRow);
    AddAboveGrid(rangeRow);
    AddAboveGrid(actionRow);

    // Nineteen columns are wider than the window: the grid scrolls sideways instead of widening it.
    Grid()->setMinimumSize(setup().gridMinimum);
    Grid()->SetCaptionColumn(kListingCaptionColumn);
    // The rule captures the settings copy by value, so rows keep the colours read when the window
    // opened.
    Grid()->SetRowColourRule([settings](const QStringList& texts) { return ListingRowColour(texts, settings); });
    // The row menu calls the same methods as the buttons; 导出 clicks the button so the export runs
    // through that button's handler.
    Grid()->SetRowMenu([this](QMenu& menu, int) {
        menu.addAction(QStringLiteral("修改"), this, [this] { Change(); });
        menu.addAction(QStringLiteral("查看"), this, [this] { View(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("跟进"), this, [this] { FollowUp(); });
        menu.addAction(QStringLiteral("跟进列表"), this, [this] { FollowUpList(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("导出"), this, [this] { ActionButton(QStringLiteral("导出"))->click(); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("刷新"), this, &ListingListWindow::RefreshList);
    });
    // A selection change with an empty key leaves the selected listing as it was.
    connect(this, &RecordListWindow::selectionChanged, this, [](const QString& key) {
        if (!key.isEmpty())
            SetSelectedListing(key);
    });
    connect(Grid(), &RecordGrid::RowDoubleClicked, this, [this] { FollowUp(); });
    // The refill callback reruns the grid's current query, so the export works on the rows as
    // currently narrowed.
    connect(ActionButton(QStringLiteral("导出")), &QPushButton::clicked, this, [this] {
        RunExportAction(this, kListingListTitle, ActionButton(QStringLiteral("导出")),
                        [this] { Fill(Grid()->CurrentQuery()); });
    });
    connect(ActionButton(QStringLiteral("刷新")), &QPushButton::clicked, this, &ListingListWindow::RefreshList);
    connect(ActionButton(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(ActionButton(QStringLiteral("删除")), &QPushButton::clicked, this, &ListingListWindow::Delete);
    connect(ActionButton(QStringLiteral("跟进")), &QPushButton::clicked, this, [this] { FollowUp(); });
    connect(ActionButton(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });

    SetClientSize(this, kWidth, kHeight);
    // First fill, with the all-listings condition.
    fillCondition();
}

// Linear search by caption; nullptr when no box carries it.
QCheckBox* ListingListWindow::StatusBox(const QString& caption) const
{
    for (QCheckBox* box : status_)
        if (box->text() == caption)
            return box;
    return nullptr;
}

QPushButton* ListingListWindow::ActionButton(const QString& text) const
{
    return FindButton(actions_, text);
}

void ListingListWindow::fillCondition()
{
    Fill(ListingListQuery() + condition_);
}

// The index picks the status of the same ListingStatusBoxes entry; it is toggled inside the
// condition in force, so a narrowing made by a search stays.
void ListingListWindow::statusClicked(int index, bool ticked)
{
    condition_ = ToggleStatus(condition_, ListingStatusBoxes()[size_t(index)].status, ticked);
    fillCondition();
}

// A refused plan leaves condition_ and the grid as they were. Either way the button its caller
// disabled is enabled again, so every search path must end here.
void ListingListWindow::runPlan(QPushButton* button, const ListingSearchPlan& plan)
{
    if (plan.Refused()) {
        // A typed value that cannot be searched is a check ("提示"); a missing entry is not.
        if (plan.check)
            Messages::Show(this, Messages::HintTitle(), plan.message, MessageIcon::Information);
        else
            Messages::Show(this, Messages::InfoTitle(), plan.message, MessageIcon::None);
    } else {
        condition_ = plan.condition;
        fillCondition();
    }
    button->setEnabled(true);
}

void ListingListWindow::SearchText()
{
    // Disabled until runPlan finishes, so a second click or Enter cannot start another search
    // meanwhile.
    textSearch_->setEnabled(false);
    std::array<ListingTextPanel, 3> panels;
    for (size_t i = 0; i < 3; ++i)
        panels[i] = {chosenValue(text_[i].field), text_[i].text->text(), text_[i].fuzzy->isChecked()};
    runPlan(textSearch_, BuildListingTextSearch(panels));
}

void ListingListWindow::SearchRange()
{
    rangeSearch_->setEnabled(false);
    std::array<ListingRangeCondition, 2> conditions;
    for (size_t i = 0; i < 2; ++i)
        conditions[i] = {chosenValue(range_[i].field), range_[i].comparison->currentIndex(),
                         NumberBoxText(range_[i].value)};
    EnsureConnected();
    runPlan(rangeSearch_, BuildListingRangeSearch(conditions));
}

void ListingListWindow::RefreshList()
{
    // Both searches and all status choices are dropped together.
    condition_ = kListingAllCondition;
    for (QCheckBox* box : status_)
        box->setChecked(true);
    fillCondition();
}

QWidget* ListingListWindow::Change()
{
    if (!AllowedOnSelection(QStringLiteral("修改房源"), ListingListText::SelectFirst))
        return nullptr;
    // Null when the window returned is not an edit window, e.g. nullptr.
    QWidget* window = OpenListingEdit(SelectedNumber());
    // The list shows the saved listing at once, with the condition in force.
    if (auto* edit = qobject_cast<ListingEditWindow*>(window))
        connect(edit, &ListingEditWindow::listingChanged, this, &ListingListWindow::fillCondition,
                Qt::UniqueConnection);
    return window;
}

QWidget* ListingListWindow::View()
{
    if (!AllowedOnSelection(QStringLiteral("查看房源"), ListingListText::SelectFirst))
        return nullptr;
    return OpenListingView(SelectedNumber());
}

QWidget* ListingListWindow::FollowUp()
{
    if (!AllowedOnSelection(QStringLiteral("房源跟进"), ListingListText::SelectFirst))
        return nullptr;
    return OpenFollowUp(SelectedNumber());
}

QWidget* ListingListWindow::FollowUpList()
{
    if (!AllowedOnSelection(QStringLiteral("房源跟进列表"), ListingListText::SelectFirst))
        return nullptr;
    return OpenFollowUpList(SelectedNumber());
}

void ListingListWindow::Delete()
{
    if (!AllowedOnSelection(QStringLiteral("删除房源"), ListingListText::SelectFirst))
        return;
    // The outcome is shown whatever it is, and the list is then reset with RefreshList even after
    // a failure, dropping any search and status choice.
    ShowOutcome(this, DeleteListing(SelectedNumber()), OutcomeShownIn::List);
    RefreshList();
}
