/*
 * Lays out a landlord's three typed fields and the caller's number widget as rows of a
 * QFormLayout. Each QLineEdit is kept in a hash keyed by its label, and Record, Load, Clear,
 * SetReadOnly and Box all reach a box through the same label constants. Only name, telephone and
 * remarks pass through here; the number widget is placed in the form but never read or written by
 * it.
 */
#include "ui/landlords/LandlordForm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

namespace {

const QString kName = QStringLiteral("房东姓名");
const QString kTelephone = QStringLiteral("联系电话");
const QString kRemarks = QStringLiteral("信息备注");

}  // namespace

LandlordForm::LandlordForm(QWidget* numberWidget, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Maps each label to its fdxx column, so each box is limited by LimitToColumn to the column it
    // is saved to.
    const QHash<QString, QString> columns{{kName, QStringLiteral("fd_name")},
                                          {kTelephone, QStringLiteral("fd_xldh")},
                                          {kRemarks, QStringLiteral("fd_xxbz")}};
    for (const QString& label : {kName, kTelephone, kRemarks}) {
        auto* box = new QLineEdit(this);
        box->setAccessibleName(label);
        LimitToColumn(box, QStringLiteral("fdxx"), columns.value(label));
        layout->addRow(label + QStringLiteral("："), box);
        boxes_.insert(label, box);
    }
    // Reparenting hands the number widget to the form; it is added after the loop, so it is always
    // the last row.
    numberWidget->setParent(this);
    layout->addRow(QStringLiteral("房东编号："), numberWidget);
}

LandlordRecord LandlordForm::Record() const
{
    LandlordRecord r;
    r.name = Box(kName)->text();
    r.telephone = Box(kTelephone)->text();
    r.remarks = Box(kRemarks)->text();
    return r;
}

void LandlordForm::Load(const LandlordRecord& record)
{
    Box(kName)->setText(record.name);
    Box(kTelephone)->setText(record.telephone);
    Box(kRemarks)->setText(record.remarks);
}

void LandlordForm::Clear()
{
    // Only the three hashed boxes are emptied; the number widget is not in boxes_, so the window
    // resets it separately.
    for (QLineEdit* box : boxes_)
        box->clear();
}

void LandlordForm::SetReadOnly()
{
    // The number widget is not in boxes_, so a window that wants it shaded and read-only does that
    // itself, as the view window does.
    for (QLineEdit* box : boxes_) {
        box->setReadOnly(true);
        SetBoxColour(box, SelfNumberBox::kShade);
    }
}
