#pragma once
// "修改房源": changes the listing whose number is the selected listing when the window opens.
// The building and landlord are shown but changed in their own windows. Opening counts one
// contact view of the landlord ("查看超次" in 房东电话 over the daily limit).
#include <QWidget>

#include "records/RecordOutcome.h"

class ListingForm;
class QPushButton;

class ListingEditWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 614;
    static constexpr int kHeight = 525;

    explicit ListingEditWindow(QWidget* parent = nullptr);

    ListingForm* Form() const { return form_; }
    QPushButton* SaveButton() const { return save_; }
    // The number the window opened on (the one "修改" stores, whatever the number box shows).
    QString ListingId() const { return id_; }
    // The name as loaded: only a changed name is tested against the other listings.
    QString LoadedName() const { return loadedName_; }

    // "修改": on success the window closes, then "修改成功！" is shown. True when saved.
    bool Save();
    // "重置": empties the listing's own boxes and both groups; name, building, landlord, deal
    // type, 委托方式 and 图片信息 stay.
    void Reset();
    // The "+" beside "图片信息": the picture window on the stored pictures, editable.
    void OpenPictures();

signals:
    void listingChanged(const QString& id);

private:
    int storedPictureCount() const;

    QString id_;
    QString loadedName_;
    ListingForm* form_;
    QPushButton* save_;
};
