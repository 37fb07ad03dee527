#pragma once
// The pick list under a name box (所在楼盘, 房东姓名, 客户姓名, 房源名称, ...): as the operator types,
// the names a query offers for the text are listed under the box; double-clicking one (or
// Enter on it) puts it into the box. The list floats over the window's other controls and is
// hidden while it has nothing to offer. What a pick or leaving the box means is the window's:
// it listens to the signals.
#include <QListWidget>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;

class SuggestionBox : public QListWidget
{
    Q_OBJECT
public:
    // The names to offer for a typed text; nullopt leaves the list as it is (too little typed).
    // A query that failed puts what to show into *error: the list then shows that one line,
    // which cannot be picked, instead of looking as if nothing was found.
    using Query = std::function<std::optional<QStringList>(const QString& typed, QString* error)>;

    // Serves `box`; the list is named after the box ("所在楼盘" → "所在楼盘列表").
    SuggestionBox(QLineEdit* box, Query query);

    QLineEdit* Box() const { return box_; }
    bool IsShown() const;

    // The operator typed: the list is refilled from the query; shown when it got entries,
    // otherwise hidden and released() is emitted.
    void Typed(const QString& text);
    // Double-click on (or Enter at) an entry: the box takes its text, the list hides, picked().
    void Pick(int row);
    // The box lost the focus to anything but this list: the list hides, left(box text).
    void BoxLeft();
    // The list lost the focus: it hides, released().
    void ListLeft();

signals:
    void picked(const QString& name);
    void left(const QString& text);
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showUnderBox();
    void hideQuietly();

    QLineEdit* box_;
    Query query_;
    bool picking_ = false;
};
