/*
 * Shared matching window: a picker showing one side's group, the buttons 匹配, 预售, 租售 and 查看 with
 * 含相近, a near-match legend, a result grid and two labels. Subclasses add value rows with addValue
 * and fill them in taken and released, which the picker's chosen and cleared signals call after
 * the results are cleared. Match asks the subclass for a query and fills the grid. The other
 * buttons check the right and a chosen row, then open a view or named task window and hand it the
 * listing and customer through its picker.
 */
#include "ui/matching/MatchWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "records/matching/Matching.h"
#include "ui/customers/CustomerWindows.h"
#include "ui/listings/ListingWindows.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/ColourLegend.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/PartyPicker.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/RecordGrid.h"

namespace {

// Used both as the button's text and as the text or accessible name looked for among the checkable
// buttons of the opened window.
const QString kPreSale = QStringLiteral("预售");

}  // namespace

MatchWindow::MatchWindow(Side side, QWidget* parent) : QWidget(parent), side_(side)
{
    const bool customer = side == Side::Customer;
    setWindowTitle(customer ? QStringLiteral("客户匹配") : QStringLiteral("房源匹配"));
    setAccessibleName(windowTitle());

    // The picker of the viewing window: listings on offer only, plain group captions.
    picker_ = new PartyPicker(PickerHost::Viewing, this, Qt::Vertical);
    QGroupBox* group = customer ? picker_->CustomerGroup() : picker_->ListingGroup();
    (customer ? picker_->ListingGroup() : picker_->CustomerGroup())->hide();
    // The shown group's grid layout: addValue places the subclass's rows into it beside the
    // picker's own.
    values_ = qobject_cast<QGridLayout*>(group->layout());

    auto* buttons = new QHBoxLayout;
    // Each call builds a named button, connects its click and appends it, so call order is
    // left-to-right order.
    const auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(text);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("匹配"), [this] { Match(); });
    button(kPreSale, [this] { PreSell(); });
    button(QStringLiteral("租售"), [this] { Deal(); });
    button(QStringLiteral("查看"), [this] { View(); });
    near_ = new QCheckBox(QStringLiteral("含相近"), this);
    near_->setAccessibleName(near_->text());
    buttons->addWidget(near_);
    legend_ = MakeColourLegend({{QStringLiteral("相近"), kNearMatchColour}}, LegendOrder::SwatchFirst);
    legend_->setParent(this);
    // Hidden until a match runs; Match shows it only for a near match.
    legend_->hide();

    grid_ = new RecordGrid(customer ? QStringLiteral("匹配的房源") : QStringLiteral("匹配的客户"), this);
    // Near misses are coloured and say why in column 6, shown only for a match with them.
    grid_->SetUp(WithMatchReasonColumn(customer ? ListingMatchResultColumns() : CustomerMatchResultColumns()),
                 RecordGrid::Mode::VisibleRows);
    // A row is coloured only when it reaches the near field and that field is "1"; shorter rows
    // are never coloured.
    grid_->SetRowColourRule([](const QStringList& texts) -> std::optional<quint32> {
        if (texts.size() > kMatchNearField && texts[kMatchNearField] == QLatin1String("1"))
            return kNearMatchColour;
        return std::nullopt;
    });
    // Hidden from the start; Match toggles the same column after each fill.
    grid_->setColumnHidden(kMatchReasonField + 1, true);
    status_ = new QLabel(this);
    detail_ = new QLabel(this);
    status_->setAccessibleName(QStringLiteral("记录状态"));
    detail_->setAccessibleName(QStringLiteral("详细内容"));
    connect(grid_, &RecordGrid::SelectionChanged, this,
            [this](const QString&, const QString& caption, const QString& detail) {
                SetLabelText(status_, caption);
                SetLabelText(detail_, detail);
            });
    // A long result's count comes after its first rows: it takes the label unless a row was
    // chosen meanwhile.
    connect(grid_, &RecordGrid::RecordCountKnown, this, [this](qint64, const QString& label) {
        if (grid_->CurrentSelection().IsEmpty())
            SetLabelText(status_, label);
    });

    // A failed read puts its label in the status line.
    connect(grid_, &RecordGrid::ReadFailed, this, [this](const QString& label) { SetLabelText(status_, label); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picker_);
    layout->addLayout(buttons);
    layout->addWidget(legend_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status_);
    layout->addWidget(detail_);
    SetClientSize(this, kWidth, kHeight);

    // Results are cleared before the subclass fills or clears its values, so old results never
    // stand beside a new choice.
    const auto chosen = [this] {
        clearResults();
        taken();
    };
    const auto cleared = [this] {
        clearResults();
        released();
    };
    if (customer) {
        connect(picker_, &PartyPicker::customerChosen, this, chosen);
        connect(picker_, &PartyPicker::customerCleared, this, cleared);
    } else {
        connect(picker_, &PartyPicker::listingChosen, this, chosen);
        connect(picker_, &PartyPicker::listingCleared, this, cleared);
    }
    // The cursor starts in this side's number box.
    picker_->Box(customer ? PartyBox::CustomerNumber : PartyBox::ListingNumber)->setFocus();
}

QString MatchWindow::ChosenId() const
{
    return side_ == Side::Customer ? picker_->CustomerId() : picker_->ListingId();
}

// Example, with 4 picker rows and the right column next: rows 2 and 3 go to column 3, beside the
// picker's values; then row 4 column 0, row 4 column 3, row 5 column 0, and so on.
void MatchWindow::addValue(const QString& name, const QString& unit)
{
    // Two columns, so that the results keep their room: beside the picker's own values first
    // (right of them, from the row under the name box), then on new rows left and right.
    if (nextRow_ < 0) {
        pickerRows_ = values_->rowCount();
        nextRow_ = 2;
        // Column 4 holds the right-hand values and takes the spare width.
        values_->setColumnStretch(4, 1);
    }
    const int row = nextRow_;
    const int column = nextRight_ ? 3 : 0;
    if (nextRow_ < pickerRows_) {
        ++nextRow_;
        if (nextRow_ == pickerRows_)
            nextRight_ = false;
    } else if (nextRight_) {
        ++nextRow_;
        nextRight_ = false;
    } else {
        nextRight_ = true;
    }
    QWidget* group = values_->parentWidget();
    auto* value = new QLabel(group);
    value->setAccessibleName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* caption = new QLabel(name + QStringLiteral("："), group);
    caption->setBuddy(value);
    values_->addWidget(caption, row, column);
    // With no unit, the value also spans the unit column.
    values_->addWidget(value, row, column + 1, 1, unit.isEmpty() ? 2 : 1);
    if (!unit.isEmpty())
        values_->addWidget(new QLabel(unit, group), row, column + 2);
    // setValue and Value look labels up by this name.
    valueLabels_.insert(name, value);
}

QLabel* MatchWindow::Value(const QString& name) const
{
    // Null for a name never given to addValue.
    return valueLabels_.value(name);
}

void MatchWindow::setValue(const QString& name, const QString& text)
{
    SetLabelText(valueLabels_.value(name), text);
}

void MatchWindow::clearResults()
{
    // Empties the result grid and both labels, without touching the value rows.
    grid_->Model()->Clear();
    status_->clear();
    detail_->clear();
}

void MatchWindow::Match()
{
    // Without a chosen record nothing is queried; the subclass's hint text says which one is
    // missing.
    if (ChosenId().isEmpty()) {
        Messages::Show(this, Messages::HintTitle(), noChoiceText(), MessageIcon::Information);
        return;
    }
    // The status line is replaced below in every case, so only the detail is cleared here.
    detail_->clear();
    // Without the chosen record's criteria there is nothing to match.
    const bool near = near_->isChecked();
    const std::optional<QString> query = matchQuery(near);
    if (!query) {
        // A read failure of the chosen record is shown in the status line and as a warning;
        // otherwise the status line shows a count of 0.
        grid_->Model()->Clear();
        const QString failure = criteriaFailure();
        if (!failure.isEmpty()) {
            SetLabelText(status_, failure);
            Messages::Show(this, Messages::HintTitle(), failure, MessageIcon::Warning);
            return;
        }
        status_->setText(RecordGridModel::CountLabel(0));
        return;
    }
    legend_->setVisible(near);
    const bool customer = side_ == Side::Customer;
    // The order depends on both the side and whether near matches are ranked.
    const QString order = near ? (customer ? kRankedListingOrder : kRankedCustomerOrder)
                               : (customer ? kListingMatchOrder : kCustomerMatchOrder);
    // Fill returns the text for the status line.
    status_->setText(grid_->Fill(*query, order));
    // After the fill, which shows every column of the list again.
    grid_->setColumnHidden(kMatchReasonField + 1, !near);
}

bool MatchWindow::rowChosen()
{
    if (!grid_->SelectedKey().isEmpty())
        return true;
    // The message names the kind of row missing: a listing row on the customer side, a customer
    // row on the listing side.
    Messages::Show(this, Messages::ErrorTitle(),
                   side_ == Side::Customer ? MatchText::NoListingRow : MatchText::NoCustomerRow, MessageIcon::Critical);
    return false;
}

QWidget* MatchWindow::PreSell()
{
    // The right is checked first, so a user without it never gets the missing-row message.
    if (!AllowedOrSay(this, QStringLiteral("预留预售")) || !rowChosen())
        return nullptr;
    // Opens 预留预售 with its 预售 choice clicked and the cursor in 定金金额.
    return openFollowOn(QStringLiteral("预留预售"), true, QStringLiteral("定金金额"));
}

QWidget* MatchWindow::Deal()
{
    if (!AllowedOrSay(this, QStringLiteral("新增租售")) || !rowChosen())
        return nullptr;
    // Opens 新增租售 as it is, with the cursor in 甲方佣金.
    return openFollowOn(QStringLiteral("新增租售"), false, QStringLiteral("甲方佣金"));
}

QWidget* MatchWindow::View()
{
    const bool customer = side_ == Side::Customer;
    if (!AllowedOrSay(this, customer ? QStringLiteral("查看房源") : QStringLiteral("查看客户")) || !rowChosen())
        return nullptr;
    // The result row belongs to the other side, so the customer side opens a listing view and the
    // listing side a customer view.
    return customer ? OpenListingView(grid_->SelectedKey()) : OpenCustomerView(grid_->SelectedKey());
}

QWidget* MatchWindow::openFollowOn(const QString& name, bool presale, const QString& focusName)
{
    // On the customer side the row key is the listing and the chosen number is the customer; on
    // the listing side it is the other way round.
    const QString listing = side_ == Side::Customer ? grid_->SelectedKey() : ChosenId();
    const QString customer = side_ == Side::Customer ? ChosenId() : grid_->SelectedKey();
    QWidget* window = OpenNamedTaskWindow(name);
    // When no window comes back, nothing is filled and null is returned.
    if (!window)
        return nullptr;
    if (presale) {
        // Only the first checkable button whose text or accessible name is 预售 is clicked.
        for (QAbstractButton* choice : window->findChildren<QAbstractButton*>())
            if (choice->isCheckable() && (choice->text() == kPreSale || choice->accessibleName() == kPreSale)) {
                choice->click();
                break;
            }
    }
    // Chosen in the host's picker as if typed there, so the host fills its own fields.
    if (auto* picker = window->findChild<PartyPicker*>()) {
        picker->ChooseListingByNumber(listing);
        picker->ChooseCustomerByNumber(customer);
    }
    // The first widget named focusName that can take focus gets it, e.g. 定金金额 for a pre-sale.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleName() == focusName && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            break;
        }
    return window;
}
