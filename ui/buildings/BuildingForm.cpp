/*
 * Lays out the building fields in two group boxes and keeps every text box in a hash keyed by its
 * label, so Record, Load, Reset and callers reach each box by label. Editing the land, cover,
 * floor or green area builds a fresh Record, recomputes the ratios through LandAreaChanged or
 * AreaChanged, and writes back the three ratio boxes. The loading_ flag mutes that while Load
 * writes stored values. An event filter caps a ratio box's text when the box loses focus.
 * FillLookups clears the district list, so windows call it before Load.
 */
#include "ui/buildings/BuildingForm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "admin/LookupLists.h"
#include "ui/widgets/CheckListPicker.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {

// Every caption ends in a full-width colon, as in "楼盘编号：".
QLabel* caption(const QString& label, QWidget* parent)
{
    return new QLabel(label + QStringLiteral("："), parent);
}

}  // namespace

// The caption goes in `column` and the box in the next column. Without a unit the box spans two
// columns; with one, the unit label takes the third. The box is stored under its label, so a
// repeated label would replace the earlier box in boxes_.
QLineEdit* BuildingForm::addBox(const QString& label, const QString& unit, QGridLayout* grid, int row, int column)
{
    auto* box = new QLineEdit(this);
    box->setAccessibleName(label);
    QLabel* text = caption(label, this);
    text->setBuddy(box);
    grid->addWidget(text, row, column);
    if (unit.isEmpty()) {
        grid->addWidget(box, row, column + 1, 1, 2);
    } else {
        grid->addWidget(box, row, column + 1);
        grid->addWidget(new QLabel(unit, this), row, column + 2);
    }
    boxes_.insert(label, box);
    return box;
}

BuildingForm::BuildingForm(QWidget* numberWidget, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* info = new QGroupBox(QStringLiteral("楼盘信息"), this);
    auto* infoGrid = new QGridLayout(info);
    addBox(QStringLiteral("楼盘名称"), {}, infoGrid, 0, 0);
    // Starts at the current date and time. Load replaces this only with a valid stored date.
    date_ = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    date_->setDisplayFormat(DateFormat());
    date_->setCalendarPopup(true);
    date_->setAccessibleName(QStringLiteral("建造日期"));
    QLabel* dateCaption = caption(QStringLiteral("建造日期"), this);
    dateCaption->setBuddy(date_);
    infoGrid->addWidget(dateCaption, 0, 3);
    infoGrid->addWidget(date_, 0, 4, 1, 2);
    addBox(QStringLiteral("楼盘地址"), {}, infoGrid, 1, 0);
    QLabel* numberCaption = caption(QStringLiteral("楼盘编号"), this);
    numberCaption->setBuddy(numberWidget);
    // Reparenting makes the form the owner of the window's number widget, whichever kind the
    // window passed in.
    numberWidget->setParent(this);
    infoGrid->addWidget(numberCaption, 1, 3);
    infoGrid->addWidget(numberWidget, 1, 4, 1, 2);
    layout->addWidget(info);

    auto* details = new QGroupBox(QStringLiteral("详细信息"), this);
    auto* grid = new QGridLayout(details);
    const QString square = QStringLiteral("平方");
    QLineEdit* land = addBox(QStringLiteral("宗地面积"), square, grid, 0, 0);
    district_ = new QComboBox(this);
    district_->setAccessibleName(QStringLiteral("所属地段"));
    QLabel* districtCaption = caption(QStringLiteral("所属地段"), this);
    districtCaption->setBuddy(district_);
    grid->addWidget(districtCaption, 0, 3);
    grid->addWidget(district_, 0, 4, 1, 2);
    QLineEdit* cover = addBox(QStringLiteral("占地面积"), square, grid, 1, 0);
    QLineEdit* density = addBox(QStringLiteral("建筑密度"), QStringLiteral("%"), grid, 1, 3);
    QLineEdit* floor = addBox(QStringLiteral("建筑面积"), square, grid, 2, 0);
    QLineEdit* plot = addBox(QStringLiteral("容积率"), {}, grid, 2, 3);
    QLineEdit* green = addBox(QStringLiteral("绿地面积"), square, grid, 3, 0);
    QLineEdit* greenRatio = addBox(QStringLiteral("绿化比率"), QStringLiteral("%"), grid, 3, 3);
    addBox(QStringLiteral("车库个数"), QStringLiteral("个"), grid, 4, 0);
    addBox(QStringLiteral("车位个数"), QStringLiteral("个"), grid, 4, 3);
    surroundings_ = new CheckListPicker(QStringLiteral("周边环境"), this);
    QLabel* surroundingsCaption = caption(QStringLiteral("周边环境"), this);
    surroundingsCaption->setBuddy(surroundings_->Box());
    grid->addWidget(surroundingsCaption, 5, 0);
    grid->addWidget(surroundings_, 5, 1, 1, 5);
    layout->addWidget(details);

    // Maps each ratio box to the ratio it shows. Its keys drive both the focus-out capping and the
    // "0.00" reset.
    ratioBoxes_ = {{density, BuildingRatio::Density}, {plot, BuildingRatio::PlotRatio}, {greenRatio, BuildingRatio::GreenRatio}};
    for (QLineEdit* box : ratioBoxes_.keys()) {
        box->setText(QStringLiteral("0.00"));
        box->installEventFilter(this);
    }
    // Binds each of the eleven text boxes to its lpxx column by label. The district combo and the
    // date box are not bound; the surroundings box gets lp_zbhj just after.
    for (const auto& [label, column] : {std::pair{"楼盘名称", "lp_name"}, {"楼盘地址", "lp_address"},
                                        {"宗地面积", "lp_zongdimj"}, {"占地面积", "lp_zhandimj"},
                                        {"建筑面积", "lp_jzmj"}, {"绿地面积", "lp_ldmj"}, {"建筑密度", "lp_jzmd"},
                                        {"容积率", "lp_rjl"}, {"绿化比率", "lp_lhbl"}, {"车库个数", "lp_ckgs"},
                                        {"车位个数", "lp_cwgs"}})
        LimitToColumn(Box(QString::fromUtf8(label)), QStringLiteral("lpxx"), QString::fromLatin1(column));
    LimitToColumn(surroundings_->Box(), QStringLiteral("lpxx"), QStringLiteral("lp_zbhj"));
    // Land area goes through LandAreaChanged on the whole record. Each of the other three areas
    // passes the one ratio it feeds: 占地面积 gives Density, 建筑面积 gives PlotRatio, 绿地面积 gives
    // GreenRatio.
    connect(land, &QLineEdit::textChanged, this, [this] { landAreaEdited(); });
    connect(cover, &QLineEdit::textChanged, this, [this] { areaEdited(BuildingRatio::Density); });
    connect(floor, &QLineEdit::textChanged, this, [this] { areaEdited(BuildingRatio::PlotRatio); });
    connect(green, &QLineEdit::textChanged, this, [this] { areaEdited(BuildingRatio::GreenRatio); });
}

void BuildingForm::FillLookups()
{
    // Loads the lookup lists only when either list is still empty, so later windows reuse lists
    // already loaded.
    if (LookupList(QStringLiteral("h_ddlx")).isEmpty() || LookupList(QStringLiteral("h_zbhj")).isEmpty())
        LoadLookupLists();
    district_->clear();
    district_->addItems(LookupList(QStringLiteral("h_ddlx")));
    // Index -1 leaves no district chosen until the user picks one.
    district_->setCurrentIndex(-1);
    surroundings_->SetValues(LookupList(QStringLiteral("h_zbhj")));
}

BuildingRecord BuildingForm::Record() const
{
    BuildingRecord r;
    r.name = Box(QStringLiteral("楼盘名称"))->text();
    r.date = date_->dateTime();
    r.address = Box(QStringLiteral("楼盘地址"))->text();
    // With nothing selected the district is an empty string, not whatever text the combo holds.
    r.district = district_->currentIndex() < 0 ? QString() : district_->currentText();
    r.landArea = NumberBoxText(Box(QStringLiteral("宗地面积")));
    r.coverArea = NumberBoxText(Box(QStringLiteral("占地面积")));
    r.floorArea = NumberBoxText(Box(QStringLiteral("建筑面积")));
    r.greenArea = NumberBoxText(Box(QStringLiteral("绿地面积")));
    r.density = NumberBoxText(Box(QStringLiteral("建筑密度")));
    r.plotRatio = NumberBoxText(Box(QStringLiteral("容积率")));
    r.greenRatio = NumberBoxText(Box(QStringLiteral("绿化比率")));
    r.garages = NumberBoxText(Box(QStringLiteral("车库个数")));
    r.parkingSpaces = NumberBoxText(Box(QStringLiteral("车位个数")));
    r.surroundings = surroundings_->Text();
    return r;
}

void BuildingForm::Load(const BuildingRecord& r)
{
    // Stops the area handlers from recomputing ratios out of a half-loaded form, so the stored
    // ratios are shown as stored.
    loading_ = true;
    Box(QStringLiteral("楼盘名称"))->setText(r.name);
    // An invalid stored date leaves the date box at its current value.
    if (r.date.isValid())
        date_->setDateTime(r.date);
    Box(QStringLiteral("楼盘地址"))->setText(r.address);
    Box(QStringLiteral("宗地面积"))->setText(r.landArea);
    Box(QStringLiteral("占地面积"))->setText(r.coverArea);
    Box(QStringLiteral("建筑面积"))->setText(r.floorArea);
    Box(QStringLiteral("绿地面积"))->setText(r.greenArea);
    Box(QStringLiteral("建筑密度"))->setText(r.density);
    Box(QStringLiteral("容积率"))->setText(r.plotRatio);
    Box(QStringLiteral("绿化比率"))->setText(r.greenRatio);
    Box(QStringLiteral("车库个数"))->setText(r.garages);
    Box(QStringLiteral("车位个数"))->setText(r.parkingSpaces);
    // findText gives -1 when the text is absent, so an empty stored district leaves the combo with
    // no selection.
    int index = district_->findText(r.district);
    if (index < 0 && !r.district.isEmpty()) {
        // A district no longer in the lookup list is still the building's: keep it selectable
        // so that saving does not drop it.
        district_->addItem(r.district);
        index = district_->count() - 1;
    }
    district_->setCurrentIndex(index);
    surroundings_->Load(r.surroundings);
    loading_ = false;
}

void BuildingForm::Reset()
{
    // Clearing the area boxes fires the area handlers, which recompute the ratios. The ratio boxes
    // are set to "0.00" afterwards, so those recomputed values are overwritten.
    for (const char* label : {"楼盘名称", "楼盘地址", "宗地面积", "占地面积", "建筑面积", "绿地面积", "车库个数", "车位个数"})
        Box(QString::fromUtf8(label))->clear();
    surroundings_->SetText({});
    for (QLineEdit* box : ratioBoxes_.keys())
        box->setText(QStringLiteral("0.00"));
    date_->setDateTime(QDateTime::currentDateTime());
    district_->setCurrentIndex(-1);
}

// Copies only the three ratios from a record computed elsewhere. No textChanged handler is
// connected to the ratio boxes, so writing them does not trigger another recomputation.
void BuildingForm::showRatios(const BuildingRecord& r)
{
    Box(QStringLiteral("建筑密度"))->setText(r.density);
    Box(QStringLiteral("容积率"))->setText(r.plotRatio);
    Box(QStringLiteral("绿化比率"))->setText(r.greenRatio);
}

void BuildingForm::areaEdited(BuildingRatio ratio)
{
    if (loading_)
        return;
    // Reads every box, so the ratio function sees all the areas, and then shows just the resulting
    // ratios.
    BuildingRecord r = Record();
    AreaChanged(r, ratio);
    showRatios(r);
}

void BuildingForm::landAreaEdited()
{
    if (loading_)
        return;
    BuildingRecord r = Record();
    LandAreaChanged(r);
    showRatios(r);
}

bool BuildingForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus loss is handled: the box's text becomes CappedRatioText for that box's ratio. The
    // event still goes on to the base class, so the focus change itself proceeds.
    if (event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && ratioBoxes_.contains(box))
            box->setText(CappedRatioText(ratioBoxes_.value(box), box->text()));
    }
    return QWidget::eventFilter(watched, event);
}
