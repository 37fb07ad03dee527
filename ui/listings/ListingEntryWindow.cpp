/*
 * Drives the new-listing window: it builds a ListingForm in entry mode, adds the 添加/重置 row and
 * puts a pick list under each of the building and landlord name boxes. Taking a stored building or
 * landlord, whether picked from the list or typed and left, stores its number in building_ or
 * landlord_, fills and locks the matching boxes and turns its button to "…". Releasing clears the
 * number, unlocks the boxes and turns the button back to "+". Add joins the form's record with
 * those numbers and the pending pictures_; only after a stored listing does it reset everything
 * and emit listingAdded.
 */
#include "ui/listings/ListingEntryWindow.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/OperatorSession.h"
#include "db/AppDatabase.h"
#include "records/NameSuggestions.h"
#include "records/buildings/BuildingStore.h"
#include "records/landlords/LandlordStore.h"
#include "records/listings/ListingPictures.h"
#include "records/listings/ListingStore.h"
#include "ui/buildings/BuildingEntryWindow.h"
#include "ui/buildings/BuildingWindows.h"
#include "ui/landlords/LandlordEntryWindow.h"
#include "ui/landlords/LandlordWindows.h"
#include "ui/listings/ListingForm.h"
#include "ui/listings/ListingPictureWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TaskWindowRegistry.h"
#include "ui/widgets/CheckListPicker.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"
#include "ui/widgets/SuggestionBox.h"

namespace {

// Button texts for a taken record ("…") and for none taken ("+"); the button handlers choose by
// building_ and landlord_, which Take and Release keep in step with these texts.
const QString kChosen = QStringLiteral("…");
const QString kFree = QStringLiteral("+");

// Opens the registered task window `name`; without a main window `make` makes one of its own.
QWidget* openTask(const QString& name, const std::function<QWidget*()>& make)
{
    // The main window's registered task window comes first; `make` runs only when there is no main
    // window or it opens none.
    if (MainWindow* main = MainWindow::Instance())
        if (QWidget* window = main->OpenTaskWindow(name))
            return window;
    return ShowTaskWindowOrOwn(name, make());
}

}  // namespace

ListingEntryWindow::ListingEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增房源"));
    setAccessibleName(windowTitle());
    // Called before FillLookups below, which fills the drop-downs from the lookup lists.
    EnsureConnected();
    form_ = new ListingForm(ListingForm::Mode::Entry, this);
    form_->FillLookups();

    const FormButtons buttons = MakeFormButtons(this, QStringLiteral("添加"));
    add_ = buttons.action;
    form_->TopRow()->addLayout(buttons.row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(form_);

    // Both pick lists search the stored records by the typed text; the fourth entry of each column
    // list is left empty.
    buildingList_ = new SuggestionBox(form_->Box(QStringLiteral("所在楼盘")), [](const QString& typed, QString* error) {
        return Suggestions({QStringLiteral("lpxx"), QStringLiteral("lp_name"), QStringLiteral("lp_py"), {}}, typed, error);
    });
    landlordList_ = new SuggestionBox(form_->Box(QStringLiteral("房东姓名")), [](const QString& typed, QString* error) {
        return Suggestions({QStringLiteral("fdxx"), QStringLiteral("fd_name"), QStringLiteral("fd_py"), {}}, typed, error);
    });
    // picked and left both take a record by name, left through buildingLeft/landlordLeft so that
    // an unchanged name is ignored; released drops the choice.
    connect(buildingList_, &SuggestionBox::picked, this, &ListingEntryWindow::TakeBuilding);
    connect(buildingList_, &SuggestionBox::left, this, &ListingEntryWindow::buildingLeft);
    connect(buildingList_, &SuggestionBox::released, this, &ListingEntryWindow::ReleaseBuilding);
    connect(landlordList_, &SuggestionBox::picked, this, &ListingEntryWindow::TakeLandlord);
    connect(landlordList_, &SuggestionBox::left, this, &ListingEntryWindow::landlordLeft);
    connect(landlordList_, &SuggestionBox::released, this, &ListingEntryWindow::ReleaseLandlord);

    connect(buttons.reset, &QPushButton::clicked, this, &ListingEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(form_->BuildingButton(), &QToolButton::clicked, this, &ListingEntryWindow::BuildingButtonClicked);
    connect(form_->LandlordButton(), &QToolButton::clicked, this, &ListingEntryWindow::LandlordButtonClicked);
    connect(form_->PictureButton(), &QToolButton::clicked, this, &ListingEntryWindow::OpenPictures);

    // Passed through the form so the rent group is enabled and the sale group shaded from the
    // start.
    form_->SetDealType(DealType::Rent);
    // A new listing starts without a discount method chosen.
    form_->Choice(QStringLiteral("折扣方法"))->setCurrentIndex(-1);
    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("房源名称"))->setFocus();
}

bool ListingEntryWindow::Add()
{
    // The ids come from what was taken, not from the boxes; an empty id means no stored record was
    // taken.
    ListingRecord record = form_->Record();
    record.buildingId = building_;
    record.landlordId = landlord_;
    // The pending pictures are stored with the listing: either both are, or neither.
    const RecordOutcome outcome = AddListing(record, form_->SelfNumber()->IsSelfNumbered(), pictures_);
    // On failure nothing is reset: the boxes, the taken building and landlord and pictures_ stay
    // for another attempt.
    if (!outcome.Done()) {
        // Everything typed stays, the pending pictures too; a building or landlord that was to
        // be recorded with the listing is recorded with the next attempt.
        ShowOutcome(this, outcome);
        return false;
    }
    // Reset runs before the signal and the message, so the window is already empty when "添加成功！"
    // shows; outcome.id is the stored listing's number.
    Reset();
    emit listingAdded(outcome.id);
    ShowOutcome(this, outcome);
    return true;
}

void ListingEntryWindow::Reset()
{
    // true also empties the name, building and landlord boxes, the district, the surroundings and
    // the picture count.
    form_->ResetBoxes(true);
    form_->SelfNumber()->Reset();
    pictures_.clear();
    showPictureCount();
    // An open picture window would otherwise go on showing the pictures just cleared.
    reloadPictureWindow();
    // Released after the boxes were cleared, so the building and landlord boxes come back unlocked
    // and empty.
    ReleaseBuilding();
    ReleaseLandlord();
}

void ListingEntryWindow::buildingLeft(const QString& text)
{
    // Leaving the box with the name it was taken by keeps the current choice unchanged.
    if (!building_.isEmpty() && text == buildingName_)
        return;   // still the building taken
    TakeBuilding(text);
}

void ListingEntryWindow::landlordLeft(const QString& text)
{
    // Leaving the box again with the landlord already taken counts no second view.
    if (!landlord_.isEmpty() && text == landlordName_)
        return;
    TakeLandlord(text);
}

void ListingEntryWindow::TakeBuilding(const QString& name)
{
    // An empty name is never looked up; no building of that name releases the choice, unlocking
    // the boxes but keeping their texts.
    const auto found = name.isEmpty() ? std::nullopt : LoadBuildingNamed(name);
    if (!found) {
        ReleaseBuilding();
        return;
    }
    building_ = found->id;
    buildingName_ = name;
    // An invalid stored date leaves the date box as it was.
    if (found->date.isValid())
        form_->BuildingDate()->setDateTime(found->date);
    form_->Box(QStringLiteral("楼盘地址"))->setText(found->address);
    form_->ChooseByText(QStringLiteral("所在地段"), found->district);
    form_->Surroundings()->Load(found->surroundings);
    form_->LockBuildingBoxes(true);
    form_->BuildingButton()->setText(kChosen);
}

void ListingEntryWindow::ReleaseBuilding()
{
    form_->LockBuildingBoxes(false);
    form_->BuildingButton()->setText(kFree);
    building_.clear();
    buildingName_.clear();
}

void ListingEntryWindow::TakeLandlord(const QString& name)
{
    // The lookup itself counts the contact view, so it runs at most once per take.
    const auto view = name.isEmpty() ? std::nullopt : ViewLandlordNamed(name);
    if (!view) {
        ReleaseLandlord();
        return;
    }
    // Refused over the limit: the message shows and the previously taken landlord, if any, stays
    // taken.
    if (!view->Shown()) {
        ShowOutcome(this, view->outcome);
        return;
    }
    landlord_ = view->record.id;
    landlordName_ = name;
    form_->Box(QStringLiteral("房东电话"))->setText(view->record.telephone);
    form_->LockLandlordPhone(true);
    form_->LandlordButton()->setText(kChosen);
}

void ListingEntryWindow::ReleaseLandlord()
{
    form_->LockLandlordPhone(false);
    form_->LandlordButton()->setText(kFree);
    landlord_.clear();
    landlordName_.clear();
}

void ListingEntryWindow::BuildingButtonClicked()
{
    // Which window opens depends on whether a building is taken; each branch needs its own
    // permission, and nothing opens when AllowedOrSay refuses.
    if (building_.isEmpty()) {
        if (AllowedOrSay(this, QStringLiteral("新增楼盘")))
            openTask(QStringLiteral("新增楼盘"), [] { return new BuildingEntryWindow; });
    } else if (AllowedOrSay(this, QStringLiteral("查看楼盘"))) {
        OpenBuildingView(building_);
    }
}

void ListingEntryWindow::LandlordButtonClicked()
{
    if (landlord_.isEmpty()) {
        if (AllowedOrSay(this, QStringLiteral("新增房东")))
            openTask(QStringLiteral("新增房东"), [] { return new LandlordEntryWindow; });
    } else if (AllowedOrSay(this, QStringLiteral("查看房东"))) {
        OpenLandlordView(landlord_);
    }
}

// ---- Pictures -------------------------------------------------------------------------------
// The picture window and the picture store are wired in here, and only here: the window works
// on the pending pictures and reports their count; after the listing is stored they are stored
// under its number.

void ListingEntryWindow::OpenPictures()
{
    // A child window of this one, which owns pictures_: it closes with it and never outlives
    // the list.
    ShowListingPictures(this, PictureVariant::Pending, &pictures_, {}, form_->PictureCount());
}

// Replaces the whole list, then updates the count box and any open picture window.
void ListingEntryWindow::SetPendingPictures(const QList<QByteArray>& pictures)
{
    pictures_ = pictures;
    showPictureCount();
    reloadPictureWindow();
}

void ListingEntryWindow::reloadPictureWindow()
{
    // Only direct children are reloaded, which is how OpenPictures parents the picture window.
    for (ListingPictureWindow* window : findChildren<ListingPictureWindow*>(QString(), Qt::FindDirectChildrenOnly))
        window->Reload();
}

void ListingEntryWindow::showPictureCount()
{
    form_->PictureCount()->setText(QString::number(pictures_.size()));
}
