#pragma once
// The tick list beside a text box that collects values joined by "、" (周边环境 of buildings,
// and the same pair for 室内设施 and 周边环境 of listings): item 0 is "选择全部", items 1.. are
// the lookup values. Ticks and the box text change together as the operator ticks; the box
// stays freely editable and only its text is saved.
#include <QList>
#include <QString>
#include <QStringList>

class CheckListText
{
public:
    static QString SelectAll() { return QStringLiteral("选择全部"); }
    static QString Separator() { return QStringLiteral("、"); }

    // The lookup values (without "选择全部"); ticks are cleared, the text kept.
    void SetValues(const QStringList& values);
    // Every item's text: "选择全部" first, then the values.
    QStringList Items() const;
    int ItemCount() const { return int(ticked_.size()); }
    bool IsTicked(int item) const { return item >= 0 && item < ticked_.size() && ticked_[item]; }
    QList<int> TickedItems() const;

    QString Text() const { return text_; }
    // The operator typed into the box: only the text changes.
    void SetText(const QString& text) { text_ = text; }

    // Ticking "选择全部" ticks every unticked value in list order and appends each one's text;
    // ticking a value appends its text. Appending: the text alone into an empty box, else
    // "、" + the text. Ticking a ticked item changes nothing.
    void Tick(int item);
    // Unticking "选择全部" unticks everything and empties the box. Unticking a value removes
    // every part of the box (between "、") equal to it, and nothing else.
    void Untick(int item);
    void SetTicked(int item, bool ticked) { ticked ? Tick(item) : Untick(item); }

    // A stored text: the box shows it, and each part between "、" ticks the value equal to
    // it; a part that equals no value ticks "选择全部" alone.
    void Load(const QString& stored);
    // Unticks every item, leaving the text (the window's reset leaves ticks alone; a new
    // record may want this).
    void ClearTicks();

    // The box text after appending a value.
    static QString Appended(const QString& box, const QString& value);
    // The box text after unticking a value.
    static QString Removed(const QString& box, const QString& value);

private:
    QStringList values_;
    QList<bool> ticked_{false};   // item 0 is "选择全部"
    QString text_;
};
