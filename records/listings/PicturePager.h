#pragma once
// Where a picture window stands among its pictures: the count n, the position i (1-based, 0
// while there is none), the position label and which page buttons may be pressed. No widgets:
// the window shows what this answers.
#include <QString>

class PicturePager
{
public:
    // A window that opens on n pictures stands on the first. The label names picture 1 even
    // when there is none ("共有0张 正在显示第1张").
    void Open(int count);
    // A picture was appended and is shown: the position moves to it.
    void Added();
    // The picture at the position was removed: the next one takes its place, or the new last
    // one when it was the last. With none left the label reads "没有图片".
    void Removed();
    // Page moves; false (nothing changes) when the button would be disabled.
    bool Next();
    bool Previous();

    int Count() const { return count_; }
    int Position() const { return position_; }
    // 0-based index of the picture shown; -1 when none is.
    int Index() const { return position_ - 1; }
    bool CanNext() const { return count_ > 1 && position_ < count_; }
    bool CanPrevious() const { return count_ >= 2 && position_ >= 2; }
    QString Label() const { return label_; }

    static QString PositionText(int count, int position);   // "共有n张 正在显示第i张"
    static QString NoPictureText() { return QStringLiteral("没有图片"); }

private:
    void showPosition();

    int count_ = 0;
    int position_ = 0;
    QString label_ = PositionText(0, 1);
};
