/*
 * Builds one disabled line edit per label from HoldTermLabels, each with a buddy caption and a
 * unit label, and keeps the edits by label so Show can fill them from a label-to-text hash.
 */
#include "ui/reservations/HoldTermsGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "records/reservations/HoldStore.h"

HoldTermsGroup::HoldTermsGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("其他信息"), parent)
{
    setAccessibleName(title());
    // Units beside the boxes that have one.
    const QHash<QString, QString> units{
        {QStringLiteral("交易面积"), QStringLiteral("平方")}, {QStringLiteral("租赁价格"), QStringLiteral("元/月")},
        {QStringLiteral("起租时间"), QStringLiteral("月")},   {QStringLiteral("租赁底价"), QStringLiteral("元/月")},
        {QStringLiteral("建筑面积"), QStringLiteral("平方")}, {QStringLiteral("挂牌单价"), QStringLiteral("元/㎡")},
        {QStringLiteral("挂牌总价"), QStringLiteral("万元")}, {QStringLiteral("实际单价"), QStringLiteral("元/㎡")},
        {QStringLiteral("实际总价"), QStringLiteral("万元")},
    };
    auto* grid = new QGridLayout(this);
    const QStringList& labels = HoldTermLabels();
    for (int i = 0; i < labels.size(); ++i) {
        const QString& label = labels.at(i);
        auto* box = new QLineEdit(this);
        box->setAccessibleName(label);
        box->setEnabled(false);
        auto* caption = new QLabel(label + QStringLiteral("："), this);
        caption->setBuddy(box);
        // Rent terms in the left half, sale terms in the right half, three per row.
        const int half = i < 6 ? 0 : 1;
        const int index = i < 6 ? i : i - 6;
        const int row = half == 0 ? index / 2 : index / 2;
        const int column = (half * 2 + index % 2) * 3;
        grid->addWidget(caption, row, column);
        grid->addWidget(box, row, column + 1);
        // A label missing from units gets an empty unit label.
        grid->addWidget(new QLabel(units.value(label), this), row, column + 2);
        boxes_.insert(label, box);
    }
}

void HoldTermsGroup::Show(const QHash<QString, QString>& terms)
{
    // Every box is set, so a label missing from terms is emptied; keys of terms without a box are
    // ignored.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        it.value()->setText(terms.value(it.key()));
}
