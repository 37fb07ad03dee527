#pragma once
// The fields of the building entry and edit windows (group "楼盘信息", then "详细信息"),
// with the ratios recomputed as areas are typed and capped when a ratio box is left.
#include <QHash>
#include <QWidget>

#include "records/buildings/BuildingRatios.h"
#include "records/buildings/BuildingRecord.h"

class CheckListPicker;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;

class BuildingForm : public QWidget
{
    Q_OBJECT
public:
    static QString DateFormat() { return QStringLiteral("yyyy年MM月dd日"); }

    // `numberWidget` is shown in the "楼盘编号：" row (the entry window's self-number box, the
    // edit window's read-only box); the form takes it over.
    explicit BuildingForm(QWidget* numberWidget, QWidget* parent = nullptr);

    // Fills 所属地段 from h_ddlx and the surroundings list from h_zbhj (loading the lookup
    // lists first when they are still empty).
    void FillLookups();

    // The boxes' texts (the number is the window's business).
    BuildingRecord Record() const;
    // Shows a stored building; the stored ratios are shown as stored.
    void Load(const BuildingRecord& record);
    // Empties names, address, areas, counts and surroundings, ratios "0.00", date now, no
    // district. The ticks of the surroundings list stay.
    void Reset();

    // The text box of a field by its label without the colon ("楼盘名称", "宗地面积", ...).
    QLineEdit* Box(const QString& label) const { return boxes_.value(label); }
    QDateTimeEdit* DateBox() const { return date_; }
    QComboBox* DistrictBox() const { return district_; }
    CheckListPicker* Surroundings() const { return surroundings_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(const QString& label, const QString& unit, class QGridLayout* grid, int row, int column);
    void areaEdited(BuildingRatio ratio);
    void landAreaEdited();
    void showRatios(const BuildingRecord& r);

    QHash<QString, QLineEdit*> boxes_;
    QHash<QLineEdit*, BuildingRatio> ratioBoxes_;
    QDateTimeEdit* date_ = nullptr;
    QComboBox* district_ = nullptr;
    CheckListPicker* surroundings_ = nullptr;
    bool loading_ = false;
};
