/*
 * Builds the two-group customer form and keeps every line edit in boxes_, keyed by its khxx
 * column, and every radio button in choices_, keyed by its caption, so the rest of the code
 * reaches widgets through those hashes. Record reads the widgets into a CustomerRecord and Load
 * writes one back, both through the columns that addBox registered in the constructor.
 * ChoosePurpose is the one place that ties the purpose to the price label and the total boxes;
 * Clear, Reset and Load go through tick and ChoosePurpose so the radio state and those boxes stay
 * in step. SetReadOnly sets readOnly_, which changes how later purpose switches colour the total
 * boxes.
 */
#include "ui/customers/CustomerForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "admin/LookupLists.h"
#include "records/customers/CustomerStore.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

// Passed with each column to LimitToColumn, so every box takes its limit from its own column of
// this table.
const QString kTable = QStringLiteral("khxx");
// These two captions are also the keys of the sex buttons in choices_; Record and ChoosePurpose
// test only the 女士 button, so any other state counts as 先生.
const QString kMale = QStringLiteral("先生");
const QString kFemale = QStringLiteral("女士");

// The range rows: label, unit, the from and to columns.
struct RangeRow
{
    const char* label;
    const char* unit;
    const char* from;
    const char* to;
};
// The order here sets the grid rows, the tab order (from box, then to box, per row) and the
// accessible names, such as "楼层下限" and "楼层上限". The constructor finds the 单价 row by this label to
// keep priceLabel_, so renaming it would leave priceLabel_ unset.
constexpr RangeRow kRanges[] = {
    {"楼层", "层", "kh_lc", "kh_zlc"},
    {"面积", "㎡", "kh_mj", "kh_zmj"},
    {"单价", "元", "kh_dj", "kh_zdj"},
    {"总价", "万元", "kh_zj", "kh_zzj"},
};

// The buddy ties the caption to its widget for mnemonics and accessibility.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Radio buttons side by side in a widget named after their label.
QWidget* choiceRow(const QString& name, const QList<QRadioButton*>& buttons, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setAccessibleName(name);
    auto* layout = new QHBoxLayout(row);
    // Zero margins keep the buttons aligned with the other cells of the grid.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : buttons) {
        // The buttons were created by addChoice with the form as parent; they are moved into the
        // row so the row's layout owns their placement.
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

// Selects the item of a stored value. A value no longer in the lookup list is added as an item
// of its own, so that saving the customer again does not lose it.
void selectStored(QComboBox* box, const QString& value)
{
    // Example: value "三室" missing from the list is appended and selected at count() - 1; an empty
    // value stays at -1, which leaves no item selected.
    int index = box->findText(value, Qt::MatchExactly);
    if (index < 0 && !value.isEmpty()) {
        box->addItem(value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void enableBox(QLineEdit* box, bool on)
{
    box->setEnabled(on);
    // The colour follows the enabled state, so a disabled box is also shaded.
    SetBoxColour(box, on ? SelfNumberBox::kWhite : SelfNumberBox::kShade);
}

}  // namespace

CustomerForm::CustomerForm(QWidget* numberWidget, QWidget* parent)
    : QWidget(parent)
{
    // ---- 客户信息
    auto* info = new QGroupBox(QStringLiteral("客户信息"), this);
    auto* infoGrid = new QGridLayout(info);
    QLineEdit* name = addBox(QStringLiteral("客户姓名"), QStringLiteral("kh_name"));
    QLineEdit* telephone = addBox(QStringLiteral("联系电话"), QStringLiteral("kh_xldh"));
    // Purpose and sex use separate button groups, so ticking one choice never unticks the other
    // pair.
    auto* purposes = new QButtonGroup(this);
    QRadioButton* buy = addChoice(purposes, CustomerPurpose::Buy);
    QRadioButton* rent = addChoice(purposes, CustomerPurpose::Rent);
    auto* sexes = new QButtonGroup(this);
    QRadioButton* male = addChoice(sexes, kMale);
    QRadioButton* female = addChoice(sexes, kFemale);
    QWidget* purposeRow = choiceRow(QStringLiteral("目的"), {buy, rent}, info);
    QWidget* sexRow = choiceRow(QStringLiteral("性别"), {male, female}, info);
    infoGrid->addWidget(label(QStringLiteral("客户姓名："), name, info), 0, 0);
    infoGrid->addWidget(name, 0, 1);
    infoGrid->addWidget(label(QStringLiteral("目的："), buy, info), 0, 2);
    infoGrid->addWidget(purposeRow, 0, 3);
    infoGrid->addWidget(label(QStringLiteral("联系电话："), telephone, info), 1, 0);
    infoGrid->addWidget(telephone, 1, 1);
    infoGrid->addWidget(label(QStringLiteral("性别："), male, info), 1, 2);
    infoGrid->addWidget(sexRow, 1, 3);
    // The number widget is reparented into the 客户信息 group, where the form now owns it.
    numberWidget->setParent(info);
    infoGrid->addWidget(label(QStringLiteral("客户编号："), numberWidget, info), 2, 0);
    infoGrid->addWidget(numberWidget, 2, 1);
    infoGrid->setColumnStretch(1, 1);
    // Only the purpose group is wired; buttonClicked fires on clicks, not on setChecked, so tick
    // calling setChecked does not re-enter ChoosePurpose. The sex is read on demand instead.
    connect(purposes, &QButtonGroup::buttonClicked, this,
            [this, buy](QAbstractButton* b) { ChoosePurpose(b == buy ? CustomerPurpose::Buy : CustomerPurpose::Rent); });

    // ---- 其他信息
    auto* other = new QGroupBox(QStringLiteral("其他信息"), this);
    auto* otherGrid = new QGridLayout(other);
    layout_ = new QComboBox(other);
    layout_->setAccessibleName(QStringLiteral("户型要求"));
    use_ = new QComboBox(other);
    use_->setAccessibleName(QStringLiteral("租购用途"));
    auto* lookups = new QHBoxLayout;
    lookups->addWidget(layout_, 1);
    lookups->addWidget(label(QStringLiteral("租购用途"), use_, other));
    lookups->addWidget(use_, 1);
    otherGrid->addWidget(label(QStringLiteral("户型要求"), layout_, other), 0, 0);
    otherGrid->addLayout(lookups, 0, 1, 1, 4);
    // Row 0 holds the two drop-downs, so the range rows start at 1 and the remarks end up on row
    // 5.
    int row = 1;
    for (const RangeRow& r : kRanges) {
        const QString text = QString::fromUtf8(r.label);
        // The accessible names combine label and "下限"/"上限", e.g. "面积下限"; Box finds boxes by these
        // names.
        QLineEdit* from = addBox(text + QStringLiteral("下限"), QString::fromLatin1(r.from));
        QLineEdit* to = addBox(text + QStringLiteral("上限"), QString::fromLatin1(r.to));
        QLabel* rowLabel = label(text, from, other);
        if (text == QStringLiteral("单价"))
            priceLabel_ = rowLabel;
        otherGrid->addWidget(rowLabel, row, 0);
        otherGrid->addWidget(from, row, 1);
        otherGrid->addWidget(new QLabel(QStringLiteral("--"), other), row, 2);
        otherGrid->addWidget(to, row, 3);
        otherGrid->addWidget(new QLabel(QString::fromUtf8(r.unit), other), row, 4);
        ++row;
    }
    remarks_ = new QPlainTextEdit(other);
    remarks_->setAccessibleName(QStringLiteral("其他"));
    remarks_->setTabChangesFocus(true);
    LimitToColumn(remarks_, kTable, QStringLiteral("kh_xxbz"));
    otherGrid->addWidget(label(QStringLiteral("其他"), remarks_, other), row, 0, Qt::AlignTop);
    otherGrid->addWidget(remarks_, row, 1, 1, 4);
    otherGrid->setColumnStretch(1, 1);
    otherGrid->setColumnStretch(3, 1);
    // The row stretch gives any spare height to the remarks box.
    otherGrid->setRowStretch(row, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(info);
    layout->addWidget(other, 1);

    // Tab follows the reading order, row by row.
    QList<QWidget*> order{name, buy, telephone, male, numberWidget, layout_, use_};
    for (const RangeRow& r : kRanges)
        order << boxes_.value(QString::fromLatin1(r.from)) << boxes_.value(QString::fromLatin1(r.to));
    order << remarks_;
    // Each setTabOrder call links one widget to the next, which chains the whole list in reading
    // order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every box starts enabled and white. The constructor ticks 求购 without running ChoosePurpose,
    // so the price label keeps its kRanges text "单价" and the totals stay enabled.
    for (QLineEdit* box : boxes_)
        enableBox(box, true);
    tick(CustomerPurpose::Buy, CustomerSex::Male);
}

// The box is stored under its column, and Record and Load read it back by that column. A repeated
// column would replace the earlier entry.
QLineEdit* CustomerForm::addBox(const QString& name, const QString& column)
{
    auto* box = new QLineEdit(this);
    box->setAccessibleName(name);
    LimitToColumn(box, kTable, column);
    boxes_.insert(column, box);
    return box;
}

// The button is stored under its caption, so Choice with an unknown caption returns nullptr.
QRadioButton* CustomerForm::addChoice(QButtonGroup* group, const QString& text)
{
    auto* b = new QRadioButton(text, this);
    b->setAccessibleName(text);
    group->addButton(b);
    choices_.insert(text, b);
    return b;
}

// Loads the lists only when either one is empty, then refills both drop-downs. Because it clears
// them, it has to run before Load, or the stored selections would be lost.
void CustomerForm::FillLookups()
{
    const QString layouts = QStringLiteral("h_hxjg");
    const QString uses = QStringLiteral("h_gwyt");
    if (LookupList(layouts).isEmpty() || LookupList(uses).isEmpty())
        LoadLookupLists();
    layout_->clear();
    layout_->addItems(LookupList(layouts));
    layout_->setCurrentIndex(-1);
    use_->clear();
    use_->addItems(LookupList(uses));
    use_->setCurrentIndex(-1);
}

QLineEdit* CustomerForm::Box(const QString& name) const
{
    // A linear search by accessible name. After the switch to 求租, showPriceLabel renames the price
    // boxes, so "单价下限" no longer matches and "租金下限" does.
    for (QLineEdit* box : boxes_)
        if (box->accessibleName() == name)
            return box;
    return nullptr;
}

QString CustomerForm::Purpose() const
{
    // Any state other than 求租 ticked counts as 求购.
    return Choice(CustomerPurpose::Rent)->isChecked() ? CustomerPurpose::Rent : CustomerPurpose::Buy;
}

CustomerRecord CustomerForm::Record() const
{
    const auto text = [this](const char* column) { return boxes_.value(QString::fromLatin1(column))->text(); };
    // The range boxes go through NumberBoxText, while name and telephone are read as typed.
    const auto number = [this](const char* column) { return NumberBoxText(boxes_.value(QString::fromLatin1(column))); };
    CustomerRecord r;
    r.name = text("kh_name");
    r.telephone = text("kh_xldh");
    r.purpose = Purpose();
    // The sex comes from the 女士 button alone, as in ChoosePurpose.
    r.sex = Choice(kFemale)->isChecked() ? CustomerSex::Female : CustomerSex::Male;
    r.layout = layout_->currentText();
    r.use = use_->currentText();
    r.floorFrom = number("kh_lc");
    r.floorTo = number("kh_zlc");
    r.areaFrom = number("kh_mj");
    r.areaTo = number("kh_zmj");
    r.priceFrom = number("kh_dj");
    r.priceTo = number("kh_zdj");
    r.totalFrom = number("kh_zj");
    r.totalTo = number("kh_zzj");
    r.remarks = remarks_->toPlainText();
    return r;
}

void CustomerForm::Load(const CustomerRecord& r)
{
    // Here the switch uses r.Buys(), while tick maps every purpose other than 求购 to 求租. The text
    // boxes are filled after the switch.
    ChoosePurpose(r.Buys() ? CustomerPurpose::Buy : CustomerPurpose::Rent);
    tick(r.purpose, r.sex);
    boxes_.value(QStringLiteral("kh_name"))->setText(r.name);
    boxes_.value(QStringLiteral("kh_xldh"))->setText(r.telephone);
    // The lookup items must already be present (FillLookups), or every stored value is appended as
    // a new item.
    selectStored(layout_, r.layout);
    selectStored(use_, r.use);
    const QList<std::pair<const char*, QString>> ranges{
        {"kh_lc", r.floorFrom}, {"kh_zlc", r.floorTo}, {"kh_mj", r.areaFrom}, {"kh_zmj", r.areaTo},
        {"kh_dj", r.priceFrom}, {"kh_zdj", r.priceTo}, {"kh_zj", r.totalFrom}, {"kh_zzj", r.totalTo},
    };
    for (const auto& [column, value] : ranges)
        boxes_.value(QString::fromLatin1(column))->setText(value);
    remarks_->setPlainText(r.remarks);
}

void CustomerForm::ChoosePurpose(const QString& purpose)
{
    // CustomerTotalsApply decides whether the total boxes are in use for this purpose.
    const bool buys = CustomerTotalsApply(purpose);
    // The sex tick is re-applied unchanged, so switching the purpose keeps the current sex.
    tick(purpose, Choice(kFemale)->isChecked() ? CustomerSex::Female : CustomerSex::Male);
    showPriceLabel(CustomerPriceLabel(purpose));
    for (const char* column : {"kh_zj", "kh_zzj"}) {
        QLineEdit* box = boxes_.value(QString::fromLatin1(column));
        // Example: switching to 求租 on an editable form empties, disables and shades both total
        // boxes; switching back to 求购 enables and whitens them, still empty.
        if (!buys)
            box->clear();
        // On a read-only form only the enabled state changes, so the shading from SetReadOnly
        // stays.
        if (!readOnly_)
            enableBox(box, buys);
        else
            box->setEnabled(buys);
    }
}

void CustomerForm::showPriceLabel(const QString& text)
{
    priceLabel_->setText(text);
    // The price boxes' accessible names follow the label, which keeps Box lookups in line with
    // what is shown.
    boxes_.value(QStringLiteral("kh_dj"))->setAccessibleName(text + QStringLiteral("下限"));
    boxes_.value(QStringLiteral("kh_zdj"))->setAccessibleName(text + QStringLiteral("上限"));
}

void CustomerForm::tick(const QString& purpose, const QString& sex)
{
    // Any purpose other than 求购 ticks 求租, and any sex other than 先生 ticks 女士.
    Choice(purpose == CustomerPurpose::Buy ? CustomerPurpose::Buy : CustomerPurpose::Rent)->setChecked(true);
    Choice(sex == CustomerSex::Male ? kMale : kFemale)->setChecked(true);
}

void CustomerForm::Clear()
{
    for (QLineEdit* box : boxes_)
        box->clear();
    remarks_->clear();
    tick(CustomerPurpose::Buy, CustomerSex::Male);
    layout_->setCurrentIndex(-1);
    use_->setCurrentIndex(-1);
}

void CustomerForm::Reset()
{
    Clear();
    ChoosePurpose(CustomerPurpose::Buy);
}

void CustomerForm::SetReadOnly()
{
    // The flag is set first, so a ChoosePurpose run later (for example from Load) leaves the boxes
    // shaded.
    readOnly_ = true;
    for (QLineEdit* box : boxes_) {
        // The boxes are read-only rather than disabled, so their text can still be selected.
        box->setReadOnly(true);
        SetBoxColour(box, SelfNumberBox::kShade);
    }
    remarks_->setReadOnly(true);
    SetBoxColour(remarks_, SelfNumberBox::kShade);
    for (QRadioButton* b : choices_)
        b->setEnabled(false);
    layout_->setEnabled(false);
    use_->setEnabled(false);
}
