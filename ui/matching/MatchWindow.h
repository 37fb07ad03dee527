#pragma once
// The frame of the two matching windows: the chosen party's group on top (picked as in the
// deal windows: number or name with suggestions, listings on offer only, each customer taken
// counting one contact view), the buttons "匹配", "预售", "租售", "查看", the result grid and
// under it a status label and a detail label.
//
// Taking a record empties the results, so results never mix two records; every taking and
// every match forgets the selected result. "预售" and "租售" open the reservation and the deal
// window and choose in them the listing and the customer of the match, as if typed there.
#include <QWidget>

#include "records/PartyLookup.h"

class PartyPicker;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class RecordGrid;

class MatchWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Side { Customer, Listing };   // what is chosen and matched against the other side

    QString ChosenId() const;
    PartyPicker* Picker() const { return picker_; }
    RecordGrid* Grid() const { return grid_; }
    QLabel* StatusLabel() const { return status_; }
    QLabel* DetailLabel() const { return detail_; }
    // "含相近": the next match also lists the near misses, ranked, with their reasons.
    QCheckBox* NearBox() const { return near_; }
    // The value label of a shown criterion by its name ("楼层要求", "租价信息", ...).
    QLabel* Value(const QString& name) const;

    // The buttons' actions (each tests its permission first).
    void Match();
    QWidget* PreSell();
    QWidget* Deal();
    QWidget* View();

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 475;

protected:
    MatchWindow(Side side, QWidget* parent);
    // Adds a criterion row to the chosen party's group: "<name>：" value [unit].
    void addValue(const QString& name, const QString& unit = {});
    void setValue(const QString& name, const QString& text);
    void clearResults();

    // The side's own parts.
    virtual void taken() = 0;        // a record was chosen: show its criteria
    virtual void released() = 0;     // the choice was cleared: empty them
    // The match statement without its order; `near`: with the near misses, ranked.
    virtual std::optional<QString> matchQuery(bool near) const = 0;
    virtual QString noChoiceText() const = 0;
    // Why the chosen record's criteria could not be read ("查询失败：…"); empty when they were.
    virtual QString criteriaFailure() const { return {}; }

private:
    // Opens the task window `name` and chooses the match's listing and
    // customer in its picker; `presale` first clicks its "预售" choice. The focus is left in
    // the box named `focusName`.
    QWidget* openFollowOn(const QString& name, bool presale, const QString& focusName);
    bool rowChosen();

    Side side_;
    PartyPicker* picker_ = nullptr;
    QGridLayout* values_ = nullptr;
    QHash<QString, QLabel*> valueLabels_;
    int nextRow_ = -1;        // where addValue puts the next criterion
    int pickerRows_ = 0;
    bool nextRight_ = true;
    RecordGrid* grid_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* detail_ = nullptr;
    QCheckBox* near_ = nullptr;
    QWidget* legend_ = nullptr;
};
