#pragma once
// The listing's fields as the new-listing, edit and view windows show them: the deal-type
// selector and the groups "房源信息", "其他参数", "出租信息" and "出售信息". In the new-listing and
// edit windows the form switches the rent and sale groups with the deal type and runs the
// computations while the operator types (rules in records/listings); the view window only shows.
#include <QHash>
#include <QWidget>

#include "records/listings/ListingRecord.h"
#include "records/listings/ListingRules.h"

class CheckListPicker;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class SelfNumberBox;

class ListingForm : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Entry, Edit, View };

    static QString DateFormat() { return QStringLiteral("yyyy年MM月dd日"); }

    explicit ListingForm(Mode mode, QWidget* parent = nullptr);

    Mode FormMode() const { return mode_; }

    // Fills the drop-downs from their lookup lists (loading the lists first when one is still
    // empty) and the check lists with "选择全部" and h_zbhj / h_snss.
    void FillLookups();

    // The boxes as texts: number boxes read as typed with full-width digits made ordinary,
    // drop-downs as their chosen text (empty without a choice), the deal type from the radio
    // button that is on. The number is the number box's text.
    ListingRecord Record() const;

    // Shows a stored listing. In the edit window the deal type is chosen as by a click first
    // (the group it does not cover is disabled, shaded and emptied); the view window only sets
    // the radio buttons. Drop-downs choose their item by the stored text; a stored text no
    // longer in the list is added to it, so that storing again keeps it.
    void Load(const ListingRecord& record);

    // Choosing a deal type, as clicking its radio button does.
    void SetDealType(DealType type);
    DealType CurrentDealType() const;
    // Empties the rent group / the sale group (入住时间 now; 折扣方法 "不打折").
    void ClearRentGroup();
    void ClearSaleGroup();
    // The reset of the entry and edit windows: empties the listing's own boxes (the number box
    // too) and sets their drop-downs to no choice, and clears both groups. `whole` (the entry
    // window) also empties 房源名称, the building and landlord boxes and 图片信息 ("0") and sets
    // 建造日期 to now. The ticks of the check lists stay.
    void ResetBoxes(bool whole);

    // Controls by their labels (accessible names).
    QLineEdit* Box(const QString& label) const { return boxes_.value(label); }
    QComboBox* Choice(const QString& label) const { return choices_.value(label); }
    QRadioButton* DealTypeButton(DealType type) const;
    QRadioButton* EntrustmentButton(const QString& text) const;
    QDateTimeEdit* BuildingDate() const { return buildingDate_; }
    QDateTimeEdit* MoveIn() const { return moveIn_; }
    CheckListPicker* Surroundings() const { return surroundings_; }
    CheckListPicker* Facilities() const { return facilities_; }
    QLabel* DiscountLabel() const { return discountLabel_; }
    QLabel* DiscountUnit() const { return discountUnit_; }
    // The entry window's number box with "自编" (nullptr in the other windows).
    SelfNumberBox* SelfNumber() const { return selfNumber_; }
    // The entry window's building and landlord buttons ("+" / "…"; nullptr elsewhere).
    QToolButton* BuildingButton() const { return buildingButton_; }
    QToolButton* LandlordButton() const { return landlordButton_; }
    // "图片信息" (the count of pictures) and its "+".
    QLineEdit* PictureCount() const { return pictureCount_; }
    QToolButton* PictureButton() const { return pictureButton_; }
    // The row at the top: the deal-type selector; windows add their buttons to it.
    QHBoxLayout* TopRow() const { return topRow_; }

    // Chooses the item of a drop-down by a text (records/LookupChoice.h).
    void ChooseByText(const QString& label, const QString& text);

    // Locks or frees the building's boxes (a stored building taken in the entry window):
    // 建造日期, 楼盘地址, 所在地段, 周边环境 and its list button.
    void LockBuildingBoxes(bool locked);
    // Locks or frees 房东电话 (a stored landlord taken).
    void LockLandlordPhone(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& unit = {},
                      QWidget* extra = nullptr);
    QComboBox* addChoice(QGridLayout* grid, int row, int column, const QString& label);
    void addField(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
                  QWidget* labelBuddy = nullptr);
    void buildTopRow();
    QWidget* buildInfoGroup(QWidget* numberWidget);
    QWidget* buildOtherGroup();
    QWidget* buildRentGroup();
    QWidget* buildSaleGroup();
    void connectComputations();
    void applyGroupStates();
    void applyDiscountLook();
    // Writes the texts that differ from what the boxes show; no computation reacts meanwhile.
    void showRecord(const ListingRecord& record);
    void setChoiceText(QComboBox* combo, const QString& text, bool keepUnknown);
    // Runs a computation of the records/listings rules on the form's texts.
    template <typename Rule>
    void compute(Rule rule);
    void makeReadOnly(QLineEdit* box);
    void makeInert(QWidget* control);

    Mode mode_;
    DealType type_ = DealType::Rent;
    bool applying_ = false;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QComboBox*> choices_;
    QHash<DealType, QRadioButton*> dealTypeButtons_;
    QHash<QString, QRadioButton*> entrustmentButtons_;
    QList<QWidget*> rentControls_;
    QList<QWidget*> saleControls_;
    QHBoxLayout* topRow_ = nullptr;
    SelfNumberBox* selfNumber_ = nullptr;
    QLineEdit* number_ = nullptr;
    QDateTimeEdit* buildingDate_ = nullptr;
    QDateTimeEdit* moveIn_ = nullptr;
    CheckListPicker* surroundings_ = nullptr;
    CheckListPicker* facilities_ = nullptr;
    QLabel* discountLabel_ = nullptr;
    QLabel* discountUnit_ = nullptr;
    QToolButton* buildingButton_ = nullptr;
    QToolButton* landlordButton_ = nullptr;
    QLineEdit* pictureCount_ = nullptr;
    QToolButton* pictureButton_ = nullptr;
};
