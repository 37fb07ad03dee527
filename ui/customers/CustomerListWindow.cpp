/*
 * Configures the shared record-list frame for customers through setup(), then adds the colour
 * legend, the row colour rule and the actions of the buttons and the double-click. Every action
 * except the double-click first passes AllowedOnSelection with its permission name and the "select
 * first" text. It then hands the selected number to the openers in CustomerWindows. A selection
 * change also updates the shared selected customer.
 */
#include "ui/customers/CustomerListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "admin/AppConfig.h"
#include "db/AppDatabase.h"
#include "records/customers/CustomerList.h"
#include "records/customers/CustomerStore.h"
#include "records/customers/SelectedCustomer.h"
#include "ui/customers/CustomerEditWindow.h"
#include "ui/customers/CustomerWindows.h"
#include "ui/widgets/ColourLegend.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SearchStrip.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

RecordListWindow::Setup setup()
{
    RecordListWindow::Setup s;
    s.title = kCustomerListTitle;
    s.searchFields = CustomerSearchFields();
    s.buttons = {QStringLiteral("导出"), QStringLiteral("刷新"), QStringLiteral("修改"), QStringLiteral("删除"),
                 QStringLiteral("查看")};
    s.columns = CustomerListColumns();
    s.mode = RecordGrid::Mode::VisibleRows;
    s.gridMinimum = QSize(780, 360);
    s.key = kCustomerListKey;
    // The connection is ensured before Dialect() is read for the base query.
    EnsureConnected();
    s.baseQuery = CustomerListQuery(Dialect());
    return s;
}

// Four small squares in the list colours with their captions.
QWidget* legend(const AppConfig& settings)
{
    QList<LegendEntry> entries;
    // Legend entries keep the order of CustomerLegend, each with the colour the settings give it.
    for (const CustomerLegendEntry& entry : CustomerLegend())
        entries.append({entry.caption, settings.colour(entry.colour)});
    return MakeColourLegend(entries, LegendOrder::SwatchFirst);
}

}  // namespace

CustomerListWindow::CustomerListWindow(QWidget* parent)
    : RecordListWindow(setup(), parent)
{
    // The colours in force when the list opens (the settings apply from the next start).
    const AppConfig settings = Settings();
    AddAboveGrid(legend(settings));
    Grid()->SetRowColourRule(
        [settings](const QStringList& texts) -> std::optional<quint32> { return CustomerRowColour(texts, settings); });

    connect(this, &RecordListWindow::selectionChanged, this, [](const QString& key) { SetSelectedCustomer(key); });
    connect(Search(), &SearchStrip::searchRequested, this, &CustomerListWindow::Search_);
    connect(Button(QStringLiteral("修改")), &QPushButton::clicked, this, [this] { Change(); });
    connect(Button(QStringLiteral("删除")), &QPushButton::clicked, this, &CustomerListWindow::Delete);
    connect(Button(QStringLiteral("查看")), &QPushButton::clicked, this, [this] { View(); });
    connect(Grid(), &RecordGrid::RowDoubleClicked, this, [this] { Match(); });
    SetClientSize(this, kWidth, kHeight);
    // Fills the grid once when the list opens.
    Refresh();
}

void CustomerListWindow::Search_()
{
    // The query is built only when the search runs, from the strip's current field, text and fuzzy
    // flag, in the same dialect as the base query.
    RunSearch(
        [this] {
            return BuildCustomerSearch({Search()->FieldValue(), Search()->Text(), Search()->Fuzzy()}, Dialect());
        },
        Messages::InfoTitle());
}

QWidget* CustomerListWindow::Change()
{
    if (!AllowedOnSelection(QStringLiteral("修改客户"), CustomerText::SelectFirst))
        return nullptr;
    QWidget* window = OpenCustomerEdit(SelectedNumber());
    // The list shows the saved wishes at once, with the query it showed.
    if (auto* edit = qobject_cast<CustomerEditWindow*>(window))
        connect(edit, &CustomerEditWindow::customerChanged, this, [this] { Fill(Grid()->CurrentQuery()); });
    return window;
}

QWidget* CustomerListWindow::View()
{
    return AllowedOnSelection(QStringLiteral("查看客户"), CustomerText::SelectFirst) ? OpenCustomerView(SelectedNumber())
                                                                                    : nullptr;
}

void CustomerListWindow::Delete()
{
    if (AllowedOnSelection(QStringLiteral("删除客户"), CustomerText::SelectFirst))
        ShowDeleteOutcome(DeleteCustomer(SelectedNumber()));
}

QWidget* CustomerListWindow::Match()
{
    // Matching checks only that a row is selected; it asks for no permission.
    if (SelectedNumber().isEmpty()) {
        Messages::Show(this, Messages::ErrorTitle(), CustomerText::SelectFirst, MessageIcon::Critical);
        return nullptr;
    }
    return OpenCustomerMatch(SelectedNumber());
}
