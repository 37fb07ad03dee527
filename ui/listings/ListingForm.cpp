/*
 * Builds the listing form shared by the new, change and view windows: a deal-type row, the 房源信息
 * and 其他参数 groups, and the 出租 and 出售 groups side by side. Every box and drop-down is registered
 * under its label, and the tables kTextFields and kChoiceFields tie those labels to ListingRecord
 * members, so Record() reads the whole form into one record and showRecord/Load write one back.
 * Computed values work by round trip: a user edit runs a rule over Record() and showRecord writes
 * back only the boxes that differ. applying_ is set during such writes so they start no further
 * rules. The deal type decides which group is enabled and shaded.
 */
#include "ui/listings/ListingForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/LookupLists.h"
#include "records/LookupChoice.h"
#include "records/listings/ListingComputations.h"
#include "ui/widgets/CheckListPicker.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// The text boxes and the record fields they show; number boxes are read with full-width
// digits made ordinary.
struct TextField
{
    // number marks boxes read through NumberBoxText; table and column name the column passed to
    // LimitToColumn for that box.
    const char* label;
    QString ListingRecord::*member;
    bool number;
    const char* table;    // the column that limits the box
    const char* column;
};
// Each label must match a box made by addBox (or the discount box) exactly, since Box(label) finds
// it by that text.
const TextField kTextFields[] = {
    {"房源名称", &ListingRecord::name, false, "fyxx", "fy_name"},
    {"所在楼盘", &ListingRecord::buildingName, false, "lpxx", "lp_name"},
    {"楼栋", &ListingRecord::block, false, "fyxx", "fy_szld"},
    {"单元", &ListingRecord::unit, false, "fyxx", "fy_szdy"},
    {"楼盘地址", &ListingRecord::buildingAddress, false, "lpxx", "lp_address"},
    {"门牌号码", &ListingRecord::door, false, "fyxx", "fy_mphm"},
    {"所在楼层", &ListingRecord::floor, true, "fyxx", "fy_lc"},
    {"总层", &ListingRecord::floors, true, "fyxx", "fy_zc"},
    {"房东姓名", &ListingRecord::landlordName, false, "fdxx", "fd_name"},
    {"房东电话", &ListingRecord::landlordPhone, false, "fdxx", "fd_xldh"},
    {"证件号码", &ListingRecord::documentNumber, false, "fyxx", "fy_zjhm"},
    {"房间信息", &ListingRecord::rooms, false, "fyxx", "fy_fjxx"},
    {"车库信息", &ListingRecord::garage, false, "fyxx", "fy_ckxx"},
    {"钥匙信息", &ListingRecord::keys, false, "fyxx", "fy_ysxx"},
    {"备注", &ListingRecord::remarks, false, "fyxx", "fy_bzxx"},
    {"租赁面积", &ListingRecord::rentArea, true, "fyxx", "fy_fjmj"},
    {"租赁价格", &ListingRecord::rent, true, "fyxx", "fy_zljg"},
    {"租赁底价", &ListingRecord::rentFloor, true, "fyxx", "fy_zldj"},
    {"起租时间", &ListingRecord::minimumTerm, true, "fyxx", "fy_zlqzsj"},
    {"建筑面积", &ListingRecord::floorArea, true, "fyxx", "fy_fjmj"},
    {"套内面积", &ListingRecord::innerArea, true, "fyxx", "fy_tnmj"},
    {"公摊面积", &ListingRecord::sharedArea, true, "fyxx", "fy_gtmj"},
    {"得房比率", &ListingRecord::innerRatio, true, "fyxx", "fy_dfbl"},
    {"使用面积", &ListingRecord::usableArea, true, "fyxx", "fy_symj"},
    {"阳台面积", &ListingRecord::balconyArea, true, "fyxx", "fy_ytmj"},
    {"挂牌单价", &ListingRecord::askUnit, true, "fyxx", "fy_gpdj"},
    {"挂牌总价", &ListingRecord::askTotal, true, "fyxx", "fy_gpzj"},
    {"折扣", &ListingRecord::discount, true, "fyxx", "fy_zknr"},
    {"实际单价", &ListingRecord::actualUnit, true, "fyxx", "fy_sjdj"},
    {"实际总价", &ListingRecord::actualTotal, true, "fyxx", "fy_sjzj"},
};

// The drop-downs, the fields they choose and their lookup lists (折扣方法 has fixed items).
struct ChoiceField
{
    const char* label;
    QString ListingRecord::*member;
    const char* table;
};
// A null table marks a list filled here rather than from the lookup lists; FillLookups skips it.
const ChoiceField kChoiceFields[] = {
    {"楼栋类型", &ListingRecord::blockType, "h_ldlx"},   {"所在地段", &ListingRecord::district, "h_ddlx"},
    {"房屋用途", &ListingRecord::use, "h_gwyt"},         {"信息来源", &ListingRecord::source, "h_xxly"},
    {"户型结构", &ListingRecord::layout, "h_hxjg"},      {"房屋朝向", &ListingRecord::orientation, "h_fwcx"},
    {"证件类型", &ListingRecord::documentType, "h_zjlx"}, {"房屋现状", &ListingRecord::condition, "h_fwxz"},
    {"装潢等级", &ListingRecord::decoration, "h_zhdj"},  {"租赁风格", &ListingRecord::rentStyle, "h_zlfg"},
    {"免租期", &ListingRecord::rentFree, "h_zlmzq"},     {"折扣方法", &ListingRecord::discountMethod, nullptr},
};

// The tables hold UTF-8 literals; this turns them into QString for the label lookups.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The box takes the stretch and the button keeps its width; the focus proxy sends the holder's
// focus to the box.
QWidget* pair(QWidget* parent, QWidget* main, QWidget* extra)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(main, 1);
    row->addWidget(extra);
    holder->setFocusProxy(main);
    return holder;
}

QGridLayout* compactGrid(QGroupBox* group)
{
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    return grid;
}

// Equal columns of label, field and unit; the unit column also keeps the pairs apart.
void shapeColumns(QGridLayout* grid, int pairs, QWidget* owner)
{
    // Each pair uses three grid columns: c*3 for the caption, c*3+1 for the stretching field and
    // c*3+2 for the unit. For pairs = 3 the fields are columns 1, 4 and 7 and the units 2, 5 and
    // 8, each unit column at least as wide as "单元" plus 10 pixels.
    const int unit = owner->fontMetrics().horizontalAdvance(QStringLiteral("单元")) + 10;
    for (int c = 0; c < pairs; ++c) {
        grid->setColumnStretch(c * 3 + 1, 1);
        grid->setColumnMinimumWidth(c * 3 + 2, unit);
    }
}

QToolButton* smallButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setFixedWidth(24);
    return button;
}

}  // namespace

ListingForm::ListingForm(Mode mode, QWidget* parent)
    : QWidget(parent), mode_(mode)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    buildTopRow();
    layout->addLayout(topRow_);

    QWidget* numberWidget = nullptr;
    if (mode_ == Mode::Entry) {
        // In entry mode the number box sits inside a SelfNumberBox; number_ is its edit either
        // way, so Record and Load need no mode test.
        selfNumber_ = new SelfNumberBox(QStringLiteral("房源编号"), this);
        number_ = selfNumber_->NumberEdit();
        numberWidget = selfNumber_;
    } else {
        number_ = new QLineEdit(this);
        number_->setAccessibleName(QStringLiteral("房源编号"));
        numberWidget = number_;
    }
    LimitToColumn(number_, QStringLiteral("fyxx"), QStringLiteral("fy_id"));
    boxes_.insert(QStringLiteral("房源编号"), number_);
    // Wide enough to show a generated number (the new-listing window shows only typed ones).
    if (mode_ != Mode::Entry)
        number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("FY20240506140302")) + 12);
    // The groups are built before the loops below, which find their boxes by label.
    layout->addWidget(buildInfoGroup(numberWidget));
    layout->addWidget(buildOtherGroup());
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(buildRentGroup(), 1);
    bottom->addWidget(buildSaleGroup(), 2);

    layout->addLayout(bottom);

    // Every table box gets its column limit, in all three modes.
    for (const TextField& f : kTextFields)
        LimitToColumn(Box(u(f.label)), u(f.table), u(f.column));
    LimitToColumn(surroundings_->Box(), QStringLiteral("lpxx"), QStringLiteral("lp_zbhj"));
    LimitToColumn(facilities_->Box(), QStringLiteral("fyxx"), QStringLiteral("fy_snss"));

    // Only the new-listing window has the surroundings list; only the view window has no lists.
    surroundings_->DropButton()->setVisible(mode_ == Mode::Entry);
    facilities_->DropButton()->setVisible(mode_ != Mode::View);

    // In the change window the building and landlord boxes, the number and the surroundings are
    // shown but read-only.
    if (mode_ == Mode::Edit) {
        for (const char* label : {"所在楼盘", "楼盘地址", "房东姓名", "房东电话"})
            makeReadOnly(Box(u(label)));
        makeReadOnly(number_);
        makeReadOnly(surroundings_->Box());
    } else if (mode_ == Mode::View) {
        // findChildren is recursive, so this also reaches the edits inside the number and picture
        // widgets and the pickers; drop-downs and radios are made inert instead of disabled so
        // they keep their normal look.
        for (QLineEdit* box : findChildren<QLineEdit*>())
            makeReadOnly(box);
        for (QComboBox* combo : findChildren<QComboBox*>())
            makeInert(combo);
        for (QRadioButton* radio : findChildren<QRadioButton*>())
            makeInert(radio);
        buildingDate_->setReadOnly(true);
        moveIn_->setReadOnly(true);
    }
    // The picture count is never typed, in any mode; it starts at "0".
    makeReadOnly(pictureCount_);
    pictureCount_->setText(QStringLiteral("0"));

    // The view form gets no computations; the group states are applied last, once every control
    // exists.
    if (mode_ != Mode::View)
        connectComputations();
    applyGroupStates();
}

void ListingForm::makeReadOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    SetBoxColour(box, SelfNumberBox::kShade);
}

void ListingForm::makeInert(QWidget* control)
{
    // Shown as it is, but neither mouse nor keyboard reach it.
    control->setAttribute(Qt::WA_TransparentForMouseEvents);
    control->setFocusPolicy(Qt::NoFocus);
}

// The field spans the field and unit columns; labelBuddy lets the caption point at an edit inside
// a holder widget, as for the number and picture fields.
void ListingForm::addField(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
                           QWidget* labelBuddy)
{
    auto* caption = new QLabel(label + QStringLiteral("："), this);
    caption->setBuddy(labelBuddy ? labelBuddy : field);
    grid->addWidget(caption, row, column * 3);
    grid->addWidget(field, row, column * 3 + 1, 1, 2);
}

QLineEdit* ListingForm::addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& unit,
                               QWidget* extra)
{
    auto* box = new QLineEdit(this);
    box->setAccessibleName(label);
    box->setMinimumWidth(48);
    // Registering under the label is what lets Box(label) and the field tables find the box.
    boxes_.insert(label, box);
    auto* caption = new QLabel(label + QStringLiteral("："), this);
    caption->setBuddy(box);
    grid->addWidget(caption, row, column * 3);
    // A unit adds a label in the third column; without one the field spans both remaining columns.
    QWidget* field = extra ? pair(this, box, extra) : box;
    if (unit.isEmpty()) {
        grid->addWidget(field, row, column * 3 + 1, 1, 2);
    } else {
        grid->addWidget(field, row, column * 3 + 1);
        grid->addWidget(new QLabel(unit, this), row, column * 3 + 2);
    }
    return box;
}

QComboBox* ListingForm::addChoice(QGridLayout* grid, int row, int column, const QString& label)
{
    auto* combo = new QComboBox(this);
    combo->setAccessibleName(label);
    combo->setMinimumWidth(48);
    // With a minimum of four characters, long lookup items do not widen the column.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    choices_.insert(label, combo);
    addField(grid, row, column, label, combo);
    return combo;
}

void ListingForm::buildTopRow()
{
    topRow_ = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("房源类型："), this);
    topRow_->addWidget(caption);
    auto* group = new QButtonGroup(this);
    for (DealType type : {DealType::Rent, DealType::Sale, DealType::RentAndSale}) {
        auto* radio = new QRadioButton(DealTypeName(type), this);
        radio->setAccessibleName(radio->text());
        group->addButton(radio);
        dealTypeButtons_.insert(type, radio);
        topRow_->addWidget(radio);
        // clicked, unlike toggled, fires only for the user, so the setChecked calls in SetDealType
        // and Load do not call back into it.
        connect(radio, &QRadioButton::clicked, this, [this, type] { SetDealType(type); });
    }
    // Only the radio is checked here; type_ is not set.
    dealTypeButtons_.value(DealType::Rent)->setChecked(true);
    topRow_->addStretch(1);
}

QWidget* ListingForm::buildInfoGroup(QWidget* numberWidget)
{
    auto* group = new QGroupBox(QStringLiteral("房源信息"), this);
    QGridLayout* grid = compactGrid(group);
    addBox(grid, 0, 0, QStringLiteral("房源名称"));
    // The building button exists only in entry mode; in the others no button is made here.
    if (mode_ == Mode::Entry)
        buildingButton_ = smallButton(QStringLiteral("+"), QStringLiteral("楼盘按钮"), this);
    addBox(grid, 0, 1, QStringLiteral("所在楼盘"), {}, buildingButton_);
    addBox(grid, 0, 2, QStringLiteral("楼栋"), QStringLiteral("栋"));
    numberWidget->setParent(this);
    // The caption's buddy is the edit itself, not the SelfNumberBox around it.
    addField(grid, 1, 0, QStringLiteral("房源编号"), numberWidget, number_);
    addBox(grid, 1, 1, QStringLiteral("楼盘地址"));
    addBox(grid, 1, 2, QStringLiteral("单元"), QStringLiteral("单元"));
    addBox(grid, 2, 0, QStringLiteral("所在楼层"), QStringLiteral("层"));
    addBox(grid, 2, 1, QStringLiteral("总层"), QStringLiteral("层"));
    addBox(grid, 2, 2, QStringLiteral("门牌号码"), QStringLiteral("室"));
    addChoice(grid, 3, 0, QStringLiteral("楼栋类型"));
    addChoice(grid, 3, 1, QStringLiteral("所在地段"));
    shapeColumns(grid, 3, this);
    return group;
}

QWidget* ListingForm::buildOtherGroup()
{
    auto* group = new QGroupBox(QStringLiteral("其他参数"), this);
    QGridLayout* grid = compactGrid(group);
    if (mode_ == Mode::Entry)
        landlordButton_ = smallButton(QStringLiteral("+"), QStringLiteral("房东按钮"), this);
    addBox(grid, 0, 0, QStringLiteral("房东姓名"), {}, landlordButton_);
    addBox(grid, 0, 1, QStringLiteral("房东电话"));

    auto* entrustment = new QWidget(this);
    entrustment->setAccessibleName(QStringLiteral("委托方式"));
    auto* radios = new QHBoxLayout(entrustment);
    radios->setContentsMargins(0, 0, 0, 0);
    radios->setSpacing(4);
    auto* buttons = new QButtonGroup(entrustment);
    // The radios share one exclusive group, so Record finds at most one checked; 委托方式 starts on
    // Entrustment::Sole.
    for (const QString& text : Entrustment::All) {
        auto* radio = new QRadioButton(text, entrustment);
        radio->setAccessibleName(text);
        buttons->addButton(radio);
        radios->addWidget(radio);
        entrustmentButtons_.insert(text, radio);
    }
    radios->addStretch(1);
    entrustmentButtons_.value(Entrustment::Sole)->setChecked(true);
    addField(grid, 0, 2, QStringLiteral("委托方式"), entrustment);

    addChoice(grid, 1, 0, QStringLiteral("房屋用途"));
    addChoice(grid, 1, 1, QStringLiteral("信息来源"));
    addChoice(grid, 1, 2, QStringLiteral("户型结构"));
    addChoice(grid, 2, 0, QStringLiteral("房屋朝向"));
    addChoice(grid, 2, 1, QStringLiteral("证件类型"));
    addBox(grid, 2, 2, QStringLiteral("证件号码"));
    addBox(grid, 3, 0, QStringLiteral("房间信息"));
    addBox(grid, 3, 1, QStringLiteral("车库信息"));
    addBox(grid, 3, 2, QStringLiteral("钥匙信息"));
    addChoice(grid, 4, 0, QStringLiteral("房屋现状"));
    addChoice(grid, 4, 1, QStringLiteral("装潢等级"));
    buildingDate_ = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    buildingDate_->setDisplayFormat(DateFormat());
    buildingDate_->setCalendarPopup(true);
    buildingDate_->setAccessibleName(QStringLiteral("建造日期"));
    addField(grid, 4, 2, QStringLiteral("建造日期"), buildingDate_);

    pictureCount_ = new QLineEdit(this);
    pictureCount_->setAccessibleName(QStringLiteral("图片信息"));
    pictureButton_ = smallButton(QStringLiteral("+"), QStringLiteral("图片按钮"), this);
    addField(grid, 5, 0, QStringLiteral("图片信息"), pair(this, pictureCount_, pictureButton_), pictureCount_);
    surroundings_ = new CheckListPicker(QStringLiteral("周边环境"), this);
    auto* surroundingsCaption = new QLabel(QStringLiteral("周边环境："), this);
    surroundingsCaption->setBuddy(surroundings_->Box());
    // Row 5 holds the picture field in the first pair and the surroundings picker from column 4
    // across five columns.
    grid->addWidget(surroundingsCaption, 5, 3);
    grid->addWidget(surroundings_, 5, 4, 1, 5);

    facilities_ = new CheckListPicker(QStringLiteral("室内设施"), this);
    auto* facilitiesCaption = new QLabel(QStringLiteral("室内设施："), this);
    facilitiesCaption->setBuddy(facilities_->Box());
    // The facilities picker spans columns 1 to 5, and 备注 then takes the third pair's columns 6 to
    // 8.
    grid->addWidget(facilitiesCaption, 6, 0);
    grid->addWidget(facilities_, 6, 1, 1, 5);
    addBox(grid, 6, 2, QStringLiteral("备注"));
    shapeColumns(grid, 3, this);
    return group;
}

QWidget* ListingForm::buildRentGroup()
{
    auto* group = new QGroupBox(QStringLiteral("出租信息"), this);
    QGridLayout* grid = compactGrid(group);
    // rentControls_ are enabled and shaded together by applyGroupStates when the deal type
    // changes.
    rentControls_ << addBox(grid, 0, 0, QStringLiteral("租赁面积"), QStringLiteral("平方"))
                  << addBox(grid, 1, 0, QStringLiteral("租赁价格"), QStringLiteral("元/月"))
                  << addBox(grid, 2, 0, QStringLiteral("租赁底价"), QStringLiteral("元/月"))
                  << addChoice(grid, 3, 0, QStringLiteral("租赁风格"))
                  << addBox(grid, 4, 0, QStringLiteral("起租时间"), QStringLiteral("月"))
                  << addChoice(grid, 5, 0, QStringLiteral("免租期"));
    moveIn_ = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    moveIn_->setDisplayFormat(DateFormat());
    moveIn_->setCalendarPopup(true);
    moveIn_->setAccessibleName(QStringLiteral("入住时间"));
    addField(grid, 6, 0, QStringLiteral("入住时间"), moveIn_);
    rentControls_ << moveIn_;
    shapeColumns(grid, 1, this);
    grid->setRowStretch(7, 1);
    return group;
}

QWidget* ListingForm::buildSaleGroup()
{
    auto* group = new QGroupBox(QStringLiteral("出售信息"), this);
    QGridLayout* grid = compactGrid(group);
    const QString square = QStringLiteral("平方");
    saleControls_ << addBox(grid, 0, 0, QStringLiteral("建筑面积"), square)
                  << addBox(grid, 0, 1, QStringLiteral("套内面积"), square)
                  << addBox(grid, 1, 0, QStringLiteral("公摊面积"), square);
    // 得房比率 is kept out of saleControls_; applyGroupStates enables it with the sale group but never
    // shades it.
    addBox(grid, 1, 1, QStringLiteral("得房比率"), QStringLiteral("%"));
    saleControls_ << addBox(grid, 2, 0, QStringLiteral("使用面积"), square)
                  << addBox(grid, 2, 1, QStringLiteral("阳台面积"), square)
                  << addBox(grid, 3, 0, QStringLiteral("挂牌单价"), QStringLiteral("元/㎡"))
                  << addBox(grid, 3, 1, QStringLiteral("挂牌总价"), QStringLiteral("万元"));
    // The only drop-down with fixed items; no method is selected until one is chosen.
    QComboBox* method = addChoice(grid, 4, 0, QStringLiteral("折扣方法"));
    method->addItems(DiscountMethodText::All);
    method->setCurrentIndex(-1);
    saleControls_ << method;

    // The discount box: its label and unit follow the method.
    auto* discount = new QLineEdit(this);
    discount->setAccessibleName(QStringLiteral("折扣"));
    discount->setMinimumWidth(48);
    boxes_.insert(QStringLiteral("折扣"), discount);
    discountLabel_ = new QLabel(this);
    discountLabel_->setBuddy(discount);
    discountUnit_ = new QLabel(this);
    discountUnit_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("万元")));
    grid->addWidget(discountLabel_, 4, 3);
    grid->addWidget(discount, 4, 4);
    grid->addWidget(discountUnit_, 4, 5);
    addBox(grid, 5, 0, QStringLiteral("实际单价"), QStringLiteral("元/㎡"));
    addBox(grid, 5, 1, QStringLiteral("实际总价"), QStringLiteral("万元"));
    shapeColumns(grid, 2, this);
    grid->setRowStretch(6, 1);
    return group;
}

template <typename Rule>
void ListingForm::compute(Rule rule)
{
    // Skipped while the form writes its own values and always in view mode.
    if (applying_ || mode_ == Mode::View)
        return;
    // Example: typing in 建筑面积 runs FloorAreaTyped on a copy of the form; showRecord then writes
    // the changed boxes with applying_ set, so a 套内面积 textChanged from that write returns here at
    // once.
    ListingRecord r = Record();
    rule(r);
    showRecord(r);
}

void ListingForm::connectComputations()
{
    // The floor count picks the block type; false means a type not among the items is not added.
    // It is skipped while applying_ so a loaded block type is not replaced.
    connect(Box(QStringLiteral("总层")), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!applying_)
            setChoiceText(Choice(QStringLiteral("楼栋类型")), BlockTypeForFloors(text), false);
    });
    // textEdited fires only for typing; 套内面积 and 折扣 use textChanged, so any setText outside
    // applying_ also recomputes them.
    connect(Box(QStringLiteral("租赁面积")), &QLineEdit::textEdited, this, [this] { compute(RentAreaTyped); });
    connect(Box(QStringLiteral("建筑面积")), &QLineEdit::textEdited, this, [this] { compute(FloorAreaTyped); });
    connect(Box(QStringLiteral("套内面积")), &QLineEdit::textChanged, this, [this] { compute(InnerAreaChanged); });
    connect(Box(QStringLiteral("挂牌单价")), &QLineEdit::textEdited, this, [this] { compute(AskUnitTyped); });
    connect(Box(QStringLiteral("挂牌总价")), &QLineEdit::textEdited, this, [this] { compute(AskTotalTyped); });
    connect(Box(QStringLiteral("折扣")), &QLineEdit::textChanged, this, [this] { compute(DiscountChanged); });
    // The look changes first, so the rule sees the discount box already enabled or disabled for
    // the new method.
    connect(Choice(QStringLiteral("折扣方法")), &QComboBox::currentIndexChanged, this, [this] {
        applyDiscountLook();
        compute(DiscountMethodChosen);
    });
    // Focus-out on 挂牌总价 is caught in eventFilter below.
    Box(QStringLiteral("挂牌总价"))->installEventFilter(this);
}

bool ListingForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed; the base filter lets it reach the box.
    if (event->type() == QEvent::FocusOut && watched == Box(QStringLiteral("挂牌总价")))
        compute(AskTotalLeft);
    return QWidget::eventFilter(watched, event);
}

// The lookup lists are loaded at most once per call, and only when one this form needs is empty.
void ListingForm::FillLookups()
{
    bool missing = false;
    for (const ChoiceField& f : kChoiceFields)
        if (f.table && LookupList(u(f.table)).isEmpty())
            missing = true;
    if (missing || LookupList(QStringLiteral("h_zbhj")).isEmpty() || LookupList(QStringLiteral("h_snss")).isEmpty())
        LoadLookupLists();
    // Each drop-down ends with no item selected; applying_ is held while the items are replaced.
    applying_ = true;
    for (const ChoiceField& f : kChoiceFields) {
        if (!f.table)
            continue;
        QComboBox* combo = Choice(u(f.label));
        combo->clear();
        combo->addItems(LookupList(u(f.table)));
        combo->setCurrentIndex(-1);
    }
    applying_ = false;
    surroundings_->SetValues(LookupList(QStringLiteral("h_zbhj")));
    facilities_->SetValues(LookupList(QStringLiteral("h_snss")));
}

ListingRecord ListingForm::Record() const
{
    ListingRecord r;
    for (const TextField& f : kTextFields) {
        const QLineEdit* box = Box(u(f.label));
        // Number boxes are read through NumberBoxText, the rest as typed.
        r.*f.member = f.number ? NumberBoxText(box) : box->text();
    }
    r.id = number_->text().trimmed();
    for (const ChoiceField& f : kChoiceFields) {
        const QComboBox* combo = Choice(u(f.label));
        // No selection reads as an empty string, the same as an empty item.
        r.*f.member = combo->currentIndex() < 0 ? QString() : combo->currentText();
    }
    // The deal type comes from type_, not from the radios.
    r.dealType = DealTypeName(type_);
    // The checked entrustment radio gives its text; with none checked the record keeps its
    // default.
    for (auto it = entrustmentButtons_.cbegin(); it != entrustmentButtons_.cend(); ++it)
        if (it.value()->isChecked())
            r.entrustment = it.key();
    r.facilities = facilities_->Text();
    r.surroundings = surroundings_->Text();
    r.buildingDate = buildingDate_->dateTime();
    r.moveIn = moveIn_->dateTime();
    return r;
}

// With keepUnknown, a non-empty text missing from the items is appended and selected, so a loaded
// value shows even when the lookup list lacks it. Otherwise ItemIndexForText chooses the index,
// with the current one passed as its fallback.
void ListingForm::setChoiceText(QComboBox* combo, const QString& text, bool keepUnknown)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    if (keepUnknown && !text.isEmpty() && !items.contains(text)) {
        combo->addItem(text);
        combo->setCurrentIndex(combo->count() - 1);
        return;
    }
    combo->setCurrentIndex(ItemIndexForText(items, text, combo->currentIndex()));
}

void ListingForm::ChooseByText(const QString& label, const QString& text)
{
    if (QComboBox* combo = Choice(label))
        setChoiceText(combo, text, false);
}

// Only boxes whose shown value differs are set, so unchanged boxes keep their cursor and send no
// signals. applying_ is restored to its earlier value, not cleared, so a caller that set it keeps
// it.
void ListingForm::showRecord(const ListingRecord& r)
{
    const bool was = applying_;
    applying_ = true;
    for (const TextField& f : kTextFields) {
        QLineEdit* box = Box(u(f.label));
        const QString shown = f.number ? NumberBoxText(box) : box->text();
        if (shown != r.*f.member)
            box->setText(r.*f.member);
    }
    for (const ChoiceField& f : kChoiceFields) {
        QComboBox* combo = Choice(u(f.label));
        const QString shown = combo->currentIndex() < 0 ? QString() : combo->currentText();
        if (shown != r.*f.member)
            setChoiceText(combo, r.*f.member, false);
    }
    // Only the move-in date is written back; the building date, surroundings and facilities are
    // never changed here.
    if (r.moveIn.isValid() && r.moveIn != moveIn_->dateTime())
        moveIn_->setDateTime(r.moveIn);
    applyDiscountLook();
    applying_ = was;
}

QRadioButton* ListingForm::DealTypeButton(DealType type) const
{
    return dealTypeButtons_.value(type);
}

QRadioButton* ListingForm::EntrustmentButton(const QString& text) const
{
    return entrustmentButtons_.value(text);
}

DealType ListingForm::CurrentDealType() const
{
    return type_;
}

// The radio is checked only when it is not already, so the checked button and type_ agree even
// when called from code.
void ListingForm::SetDealType(DealType type)
{
    type_ = type;
    if (QRadioButton* radio = DealTypeButton(type); !radio->isChecked())
        radio->setChecked(true);
    if (mode_ == Mode::View)
        return;
    applyGroupStates();
    ListingRecord r = Record();
    // The rule may clear or fill fields for the new type, using now for time values; the result
    // shows with applying_ set.
    SwitchDealType(r, type, QDateTime::currentDateTime());
    showRecord(r);
}

// The leading :: calls the free function of the same name instead of this member.
void ListingForm::ClearRentGroup()
{
    ListingRecord r = Record();
    ::ClearRentGroup(r, QDateTime::currentDateTime());
    showRecord(r);
}

void ListingForm::ClearSaleGroup()
{
    ListingRecord r = Record();
    ::ClearSaleGroup(r);
    showRecord(r);
}

// whole = false keeps the name, building and landlord boxes, the district, the surroundings, the
// building date and the picture count. The deal type and entrustment are never touched.
void ListingForm::ResetBoxes(bool whole)
{
    applying_ = true;
    for (const char* label : {"楼栋", "单元", "门牌号码", "所在楼层", "总层", "证件号码", "房间信息", "车库信息",
                              "钥匙信息", "备注"})
        Box(u(label))->clear();
    number_->clear();
    facilities_->SetText({});
    for (const char* label : {"楼栋类型", "房屋用途", "信息来源", "户型结构", "房屋朝向", "证件类型", "房屋现状",
                              "装潢等级"})
        Choice(u(label))->setCurrentIndex(-1);
    if (whole) {
        for (const char* label : {"房源名称", "所在楼盘", "楼盘地址", "房东姓名", "房东电话"})
            Box(u(label))->clear();
        surroundings_->SetText({});
        Choice(QStringLiteral("所在地段"))->setCurrentIndex(-1);
        buildingDate_->setDateTime(QDateTime::currentDateTime());
        pictureCount_->setText(QStringLiteral("0"));
    }
    // applying_ is cleared before the two group clears, which read and write the form through
    // Record and showRecord.
    applying_ = false;
    ClearRentGroup();
    ClearSaleGroup();
}

void ListingForm::Load(const ListingRecord& r)
{
    // A deal type that DealTypeOf does not recognise leaves the current type as it is.
    if (const auto type = DealTypeOf(r.dealType)) {
        // In the change window the type goes through SetDealType so the groups enable; the values
        // it computes are then overwritten by the loaded ones below.
        if (mode_ == Mode::Edit) {
            SetDealType(*type);
        } else {
            type_ = *type;
            DealTypeButton(*type)->setChecked(true);
        }
    }
    applying_ = true;
    for (const TextField& f : kTextFields)
        Box(u(f.label))->setText(r.*f.member);
    number_->setText(r.id);
    // Long texts show their beginning.
    for (QLineEdit* box : std::as_const(boxes_))
        box->setCursorPosition(0);
    for (const ChoiceField& f : kChoiceFields)
        setChoiceText(Choice(u(f.label)), r.*f.member, true);
    if (QRadioButton* radio = EntrustmentButton(r.entrustment))
        radio->setChecked(true);
    if (r.moveIn.isValid())
        moveIn_->setDateTime(r.moveIn);
    if (r.buildingDate.isValid())
        buildingDate_->setDateTime(r.buildingDate);
    surroundings_->SetText(r.surroundings);
    if (mode_ == Mode::Edit)
        facilities_->Load(r.facilities);
    else
        facilities_->SetText(r.facilities);
    applyDiscountLook();
    applying_ = false;
}

void ListingForm::applyGroupStates()
{
    // The view form enables every group and shades nothing here; its controls are read-only or
    // inert instead.
    const bool view = mode_ == Mode::View;
    const bool rent = view || CoversRent(type_);
    const bool sale = view || CoversSale(type_);
    // For example, with type Rent the sale controls are disabled and shaded, and the discount box
    // follows through applyDiscountLook.
    auto apply = [view](const QList<QWidget*>& controls, bool enabled) {
        for (QWidget* control : controls) {
            control->setEnabled(enabled);
            if (auto* box = qobject_cast<QLineEdit*>(control); box && !view)
                SetBoxColour(box, enabled ? SelfNumberBox::kWhite : SelfNumberBox::kShade);
        }
    };
    apply(rentControls_, rent);
    apply(saleControls_, sale);
    // The computed boxes follow their group without being shaded by the type.
    for (const char* label : {"得房比率", "实际单价", "实际总价"})
        Box(u(label))->setEnabled(sale);
    applyDiscountLook();
}

void ListingForm::applyDiscountLook()
{
    QComboBox* method = Choice(QStringLiteral("折扣方法"));
    const QString text = method->currentIndex() < 0 ? QString() : method->currentText();
    // No method chosen is looked up as an empty text.
    const DiscountBoxLook look = DiscountBoxLookOf(DiscountMethodOf(text));
    discountLabel_->setText(look.label + QStringLiteral("："));
    discountUnit_->setText(look.unit);
    QLineEdit* box = Box(QStringLiteral("折扣"));
    // The view form takes the caption and unit but keeps the box as the constructor left it.
    if (mode_ == Mode::View)
        return;
    // The box can be typed only when the method asks for a value and the deal type includes sale.
    const bool enabled = look.enabled && CoversSale(type_);
    box->setEnabled(enabled);
    SetBoxColour(box, enabled ? SelfNumberBox::kWhite : SelfNumberBox::kShade);
}

// Locking disables and shades the building's date, address, district and surroundings; their texts
// stay as they are.
void ListingForm::LockBuildingBoxes(bool locked)
{
    buildingDate_->setEnabled(!locked);
    QLineEdit* address = Box(QStringLiteral("楼盘地址"));
    address->setEnabled(!locked);
    SetBoxColour(address, locked ? SelfNumberBox::kShade : SelfNumberBox::kWhite);
    Choice(QStringLiteral("所在地段"))->setEnabled(!locked);
    surroundings_->setEnabled(!locked);
    SetBoxColour(surroundings_->Box(), locked ? SelfNumberBox::kShade : SelfNumberBox::kWhite);
}

// The landlord's telephone is locked and shaded like the building boxes; its text stays.
void ListingForm::LockLandlordPhone(bool locked)
{
    QLineEdit* phone = Box(QStringLiteral("房东电话"));
    phone->setEnabled(!locked);
    SetBoxColour(phone, locked ? SelfNumberBox::kShade : SelfNumberBox::kWhite);
}
