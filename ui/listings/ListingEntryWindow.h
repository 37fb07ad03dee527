#pragma once
// "新增房源": enters new listings one after another. Beside the listing form it takes the
// listing's building and landlord among the stored ones by name (a pick list under each name
// box), or records a new building and landlord with the listing; numbers the listing (typed
// with "自编" or generated); collects pictures before the listing exists.
#include <QByteArray>
#include <QList>
#include <QWidget>

#include "records/RecordOutcome.h"

class ListingForm;
class QPushButton;
class SuggestionBox;

class ListingEntryWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 614;
    static constexpr int kHeight = 525;

    explicit ListingEntryWindow(QWidget* parent = nullptr);

    ListingForm* Form() const { return form_; }
    SuggestionBox* BuildingList() const { return buildingList_; }
    SuggestionBox* LandlordList() const { return landlordList_; }
    QPushButton* AddButton() const { return add_; }
    // lp_id / fd_id of the building / landlord taken; empty while none is (saving then
    // records a new one from the boxes).
    QString ChosenBuilding() const { return building_; }
    QString ChosenLandlord() const { return landlord_; }
    // The pictures chosen for the listing, in order; stored after the listing.
    const QList<QByteArray>& PendingPictures() const { return pictures_; }

    // "添加": checks, the new building and landlord when none was taken, the duplicate test,
    // the listing row and the log rows in one transaction, then the pictures; on success the
    // window is reset and shows "添加成功！". True when the listing was added.
    bool Add();
    // "重置".
    void Reset();

    // Takes the stored building of this name: its date, address, district and surroundings
    // fill the boxes, which lock; the button shows "…". Releases the choice when there is none.
    void TakeBuilding(const QString& name);
    // Frees the building boxes (their texts stay); the button shows "+".
    void ReleaseBuilding();
    // Takes the stored landlord of this name after counting one contact view: his telephone
    // fills 房东电话, which locks; the button shows "…". Over the daily limit the window says
    // "提示：超出今日查看次数！" and nothing changes. Releases the choice when there is none.
    void TakeLandlord(const QString& name);
    void ReleaseLandlord();

    // The building button: "+" opens 新增楼盘, "…" 查看楼盘 of the taken building (permissions
    // 新增楼盘 / 查看楼盘). The landlord button likewise with 新增房东 / 查看房东.
    void BuildingButtonClicked();
    void LandlordButtonClicked();

    // The "+" beside "图片信息": the picture window on the pending pictures.
    void OpenPictures();
    // Sets the pending pictures (the picture window's work) and shows their count.
    void SetPendingPictures(const QList<QByteArray>& pictures);

signals:
    void listingAdded(const QString& id);

private:
    void buildingLeft(const QString& text);
    void landlordLeft(const QString& text);
    void showPictureCount();
    // An open picture window shows pictures_ anew after this window changed them.
    void reloadPictureWindow();

    ListingForm* form_;
    SuggestionBox* buildingList_;
    SuggestionBox* landlordList_;
    QPushButton* add_;
    QString building_;
    QString buildingName_;   // the name the building was taken by
    QString landlord_;
    QString landlordName_;
    QList<QByteArray> pictures_;
};
