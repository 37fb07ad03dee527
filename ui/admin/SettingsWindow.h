#pragma once
// "配置设置": list colours, reminder scope, loan rate, viewing fee, daily view limit and the
// background picture. Saved values apply from the next start.
#include <QWidget>
#include <array>
#include <functional>

#include "admin/AppConfig.h"
#include "admin/SettingsLogic.h"

class ColourSwatch;
class QCheckBox;
class QLineEdit;
class QPushButton;

class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // `iniPath`: the settings file; "其它配置.ini" in the program's folder when empty.
    explicit SettingsWindow(QWidget* parent = nullptr, const QString& iniPath = {});

    // Asks for a picture file (the file dialog by default); returns the path or empty.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    static void SetFileChooser(FileChooser chooser);
    static QString PictureFilter();

    // The fields as typed, and the buttons' actions.
    SettingsForm Form() const;
    void Browse();
    void Save();
    // "备份数据": copies both databases now, on a thread of its own; the button is disabled
    // until the copy is done, and the outcome is shown then.
    void BackUp();
    QPushButton* BackupButton() const { return backup_; }
    // "切换数据": the first-run window's choices; the folder chosen is used from the next start.
    void SwitchData();
    // "改为仅本人可读", offered while 配置.ini holds the server password and other accounts can
    // read it: makes the file its owner's (and the shared group's) alone.
    void MakeConfigPrivate();
    QWidget* PrivacyRow() const { return privacyRow_; }

    ColourSwatch* Swatch(ListColour colour) const { return swatches_[static_cast<int>(colour)]; }

private:
    void display(const SettingsForm& form);

    QString iniPath_;
    std::array<ColourSwatch*, kListColourCount> swatches_{};
    QCheckBox* remindersBox_ = nullptr;
    QLineEdit* rateBox_ = nullptr;
    QLineEdit* feeBox_ = nullptr;
    QLineEdit* limitBox_ = nullptr;
    QLineEdit* backgroundBox_ = nullptr;
    QLineEdit* nearPriceBox_ = nullptr;
    QLineEdit* nearAreaBox_ = nullptr;
    QLineEdit* nearTotalBox_ = nullptr;
    QLineEdit* nearFloorsBox_ = nullptr;
    QCheckBox* nearLayoutBox_ = nullptr;
    QPushButton* backup_ = nullptr;
    QWidget* privacyRow_ = nullptr;
};
