/*
 * Keeps a tick list and its text box in step: ticked_ holds one flag per item, item 0 standing for
 * all values and item i for values_[i - 1], while text_ is the box text. Ticking appends a value's
 * text, unticking cuts its parts out, and Load rebuilds the ticks from a saved text.
 */
#include "records/buildings/CheckListText.h"

void CheckListText::SetValues(const QStringList& values)
{
    values_ = values;
    // One flag more than there are values, for item 0; any old ticks are dropped while text_ is
    // kept.
    ticked_ = QList<bool>(values.size() + 1, false);
}

QStringList CheckListText::Items() const
{
    return QStringList{SelectAll()} + values_;
}

QList<int> CheckListText::TickedItems() const
{
    QList<int> items;
    for (int i = 0; i < ticked_.size(); ++i)
        if (ticked_[i])
            items << i;
    return items;
}

QString CheckListText::Appended(const QString& box, const QString& value)
{
    return box.isEmpty() ? value : box + Separator() + value;
}

QString CheckListText::Removed(const QString& box, const QString& value)
{
    // Only whole parts equal to the value go: a longer value that merely contains it (学校区)
    // and text the operator typed that is not this value stay in the box.
    QStringList parts = box.split(Separator());
    parts.removeAll(value);
    return parts.join(Separator());
}

void CheckListText::Tick(int item)
{
    if (item < 0 || item >= ticked_.size() || ticked_[item])
        return;
    ticked_[item] = true;
    // With values A, B, C and only B ticked (box "B"), ticking item 0 gives the box "B、A、C".
    if (item == 0) {
        for (int i = 1; i < ticked_.size(); ++i)
            if (!ticked_[i]) {
                ticked_[i] = true;
                text_ = Appended(text_, values_[i - 1]);
            }
        return;
    }
    text_ = Appended(text_, values_[item - 1]);
}

void CheckListText::Untick(int item)
{
    if (item < 0 || item >= ticked_.size() || !ticked_[item])
        return;
    if (item == 0) {
        ClearTicks();
        text_.clear();
        return;
    }
    ticked_[item] = false;
    text_ = Removed(text_, values_[item - 1]);
}

void CheckListText::Load(const QString& stored)
{
    ClearTicks();
    text_ = stored;
    if (stored.isEmpty())
        return;
    for (const QString& part : stored.split(Separator())) {
        const int index = int(values_.indexOf(part));
        // An unknown part marks item 0 only, without ticking any value.
        ticked_[index < 0 ? 0 : index + 1] = true;
    }
}

void CheckListText::ClearTicks()
{
    ticked_.fill(false);
}
