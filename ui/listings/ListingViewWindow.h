#pragma once
// "查看房源": shows the listing whose number is the selected listing when the window opens,
// read only. Opening counts one contact view of the landlord ("查看超次" in 房东电话 over the
// daily limit).
#include <QWidget>

class ListingForm;
class QPushButton;

class ListingViewWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 614;
    static constexpr int kHeight = 525;

    explicit ListingViewWindow(QWidget* parent = nullptr);

    ListingForm* Form() const { return form_; }
    QString ListingId() const { return id_; }
    // The "+" beside "图片信息": the picture window on the stored pictures, read only.
    void OpenPictures();

private:
    int storedPictureCount() const;

    QString id_;
    ListingForm* form_;
};
