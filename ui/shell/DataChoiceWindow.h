#pragma once
// "选择数据": shown when the program starts without a program folder (from the desktop menu),
// and from 配置设置 (切换数据). Four ways to data: a new agency of the user's own, the demo
// agency, a folder made earlier, or the agency's databases on a Firebird server. The chosen
// folder is remembered for the next starts.
#include <QDialog>
#include <functional>

#include "setup/DataChoice.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;

class DataChoiceWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DataChoiceWindow(QWidget* parent = nullptr);

    // Asks for an existing folder (the folder dialog by default); returns it or "".
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    static void SetFolderChooser(FolderChooser chooser);

    // The buttons' actions. Each closes the window with the folder chosen, or says why not and
    // stays open.
    void NewCompany();
    void OpenDemo();
    void OpenExisting();
    void ShowServerPage();
    void ConnectServer();

    // The folder chosen; "" until a choice worked.
    QString Folder() const { return folder_; }

    DataChoice::ServerAccess ServerForm() const;
    QLineEdit* ServerBox() const { return serverBox_; }
    QLineEdit* DatabaseBox() const { return databaseBox_; }
    QLineEdit* PictureBox() const { return pictureBox_; }
    QLineEdit* UserBox() const { return userBox_; }
    QLineEdit* PasswordBox() const { return passwordBox_; }

private:
    // Closes with `outcome`'s folder, or shows its message.
    void Finish(const DataChoice::Outcome& outcome);
    // Runs `work` with a busy cursor and the buttons disabled.
    DataChoice::Outcome Busy(const std::function<DataChoice::Outcome()>& work);

    QStackedWidget* pages_ = nullptr;
    QLineEdit* serverBox_ = nullptr;
    QLineEdit* databaseBox_ = nullptr;
    QLineEdit* pictureBox_ = nullptr;
    QLineEdit* userBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
    QString folder_;
};
