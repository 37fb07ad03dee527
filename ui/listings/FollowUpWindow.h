#pragma once
// "房源跟进": records one follow-up of the selected listing (its number is the group's title).
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class FollowUpWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 394;
    static constexpr int kHeight = 225;

    // Takes the selected listing's number.
    explicit FollowUpWindow(QWidget* parent = nullptr);

    QString ListingId() const { return listingId_; }
    QComboBox* WayBox() const { return way_; }
    QCheckBox* RemindBox() const { return remind_; }
    QDateEdit* DueBox() const { return due_; }
    QComboBox* StateBox() const { return state_; }
    QPlainTextEdit* DetailsBox() const { return details_; }
    QPushButton* SubmitButton() const { return submit_; }

    // 提交: stores the follow-up; closes the window when it is stored.
    void Submit();

private:
    QString listingId_;
    QComboBox* way_;
    QCheckBox* remind_;
    QDateEdit* due_;
    QComboBox* state_;
    QPlainTextEdit* details_;
    QPushButton* submit_;
};
