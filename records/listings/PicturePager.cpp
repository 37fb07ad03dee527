/*
 * Keeps the picture count and the 1-based position in step with each other, and rebuilds the label
 * after every page move or change.
 */
#include "records/listings/PicturePager.h"

QString PicturePager::PositionText(int count, int position)
{
    return QStringLiteral("共有") + QString::number(count) + QStringLiteral("张 正在显示第")
        + QString::number(position) + QStringLiteral("张");
}

void PicturePager::Open(int count)
{
    count_ = qMax(0, count);
    // With no pictures the position is 0, yet the label still names picture 1.
    position_ = count_ > 0 ? 1 : 0;
    label_ = PositionText(count_, 1);
}

void PicturePager::Added()
{
    ++count_;
    position_ = count_;
    showPosition();
}

void PicturePager::Removed()
{
    if (count_ == 0)
        return;
    --count_;
    // Example: removing the 3rd of 3 leaves position 2 of 2; removing the 2nd of 3 keeps position
    // 2, which is now the former 3rd.
    if (position_ > count_)
        position_ = count_;
    if (count_ > 0)
        showPosition();
    else
        label_ = NoPictureText();
}

bool PicturePager::Next()
{
    if (!CanNext())
        return false;
    ++position_;
    showPosition();
    return true;
}

bool PicturePager::Previous()
{
    if (!CanPrevious())
        return false;
    --position_;
    showPosition();
    return true;
}

void PicturePager::showPosition()
{
    label_ = PositionText(count_, position_);
}
