/*
 * Builds the data-choice dialog as two stacked pages: the first holds four choice buttons and the
 * second a form for server access. Each button's action runs a DataChoice call through Busy, which
 * keeps the window disabled under a wait cursor while the call runs on the window thread. The
 * outcome then goes to Finish, which either shows the error and leaves the dialog open, or stores
 * the folder and accepts. The folder dialog can be replaced for the whole process through
 * SetFolderChooser, which OpenExisting consults on each call.
 */
#include "ui/shell/DataChoiceWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/shell/NavigationPictures.h"
#include "ui/widgets/MessageSeam.h"

namespace {

// Holds one chooser for the whole process in a function-local static. It starts empty, and while
// it is empty OpenExisting falls back to QFileDialog.
DataChoiceWindow::FolderChooser& folderChooser()
{
    static DataChoiceWindow::FolderChooser chooser;
    return chooser;
}

// The button's own text becomes its accessible name, so screen readers announce the same words the
// operator sees.
QPushButton* namedButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    return button;
}

// A row of buttons at the right edge.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

// The note serves as both tool tip and accessible description. The 36-pixel minimum height makes
// the four choices taller than the plain dialog buttons.
QPushButton* choiceButton(const QString& text, const QString& note, QWidget* parent)
{
    auto* button = namedButton(text, parent);
    button->setAccessibleDescription(note);
    button->setToolTip(note);
    button->setMinimumHeight(36);
    return button;
}

// Adds one labelled row to the form, appending a full-width colon to the shown label. The box's
// accessible name keeps the label without the colon.
QLineEdit* formBox(QFormLayout* form, const QString& label, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setAccessibleName(label);
    form->addRow(label + QStringLiteral("："), box);
    return box;
}

} // namespace

// Replaces the chooser for every later OpenExisting call in any window; passing an empty function
// brings the folder dialog back.
void DataChoiceWindow::SetFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

DataChoiceWindow::DataChoiceWindow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择数据"));
    setAccessibleName(windowTitle());
    setWindowIcon(NavigationPictures::Application());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Page 0 holds the choices and page 1 the server form. ShowServerPage and the back button
    // switch by these indices, so the order of the addWidget calls below matters.
    pages_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);

    // The four choices.
    auto* choices = new QWidget(pages_);
    auto* choiceLayout = new QVBoxLayout(choices);
    auto* intro = new QLabel(QStringLiteral("欢迎使用 QM58软件 - 房产中介系统。请选择要使用的数据："), choices);
    intro->setWordWrap(true);
    choiceLayout->addWidget(intro);
    auto* newCompany = choiceButton(QStringLiteral("新建公司数据"),
                                    QStringLiteral("在本机为公司新建空白数据（单机版），登录工号 1001，口令 123"), choices);
    auto* demo = choiceButton(QStringLiteral("打开示例数据"), QStringLiteral("打开一家示例中介公司的数据，用于试用"), choices);
    auto* existing = choiceButton(QStringLiteral("打开已有文件夹"),
                                  QStringLiteral("打开以前建立或从其他电脑复制来的程序文件夹（含 配置.ini）"), choices);
    auto* server = choiceButton(QStringLiteral("连接服务器"),
                                QStringLiteral("多台电脑共用公司数据库服务器上的数据"), choices);
    for (QPushButton* button : {newCompany, demo, existing, server})
        choiceLayout->addWidget(button);
    auto* note = new QLabel(QStringLiteral("以后可以在 系统设置 → 其它设置 中点击“切换数据”重新选择。"), choices);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #606a76;"));
    choiceLayout->addWidget(note);
    auto* cancel = namedButton(QStringLiteral("取消"), choices);
    choiceLayout->addLayout(buttonRow({cancel}));
    pages_->addWidget(choices);

    // The server's address and the agency's user.
    auto* serverPage = new QWidget(pages_);
    auto* serverLayout = new QVBoxLayout(serverPage);
    auto* form = new QFormLayout;
    serverBox_ = formBox(form, QStringLiteral("服务器"), serverPage);
    serverBox_->setPlaceholderText(QStringLiteral("主机名或 IP，可加 /端口"));
    databaseBox_ = formBox(form, QStringLiteral("数据库路径"), serverPage);
    databaseBox_->setPlaceholderText(QStringLiteral("/srv/agency/房产中介.fdb"));
    pictureBox_ = formBox(form, QStringLiteral("图片数据库路径"), serverPage);
    pictureBox_->setPlaceholderText(QStringLiteral("空白：与数据库同一文件夹的 图片.fdb"));
    userBox_ = formBox(form, QStringLiteral("用户"), serverPage);
    passwordBox_ = formBox(form, QStringLiteral("口令"), serverPage);
    passwordBox_->setEchoMode(QLineEdit::Password);
    serverLayout->addLayout(form);
    auto* serverNote = new QLabel(QStringLiteral("连接成功后才保存；口令保存在只有您本人能读取的文件中。"), serverPage);
    serverNote->setWordWrap(true);
    serverLayout->addWidget(serverNote);
    // Default button, so pressing Enter in any box of the form connects.
    auto* connect = namedButton(QStringLiteral("连接"), serverPage);
    connect->setDefault(true);
    auto* back = namedButton(QStringLiteral("返回"), serverPage);
    serverLayout->addStretch();
    serverLayout->addLayout(buttonRow({connect, back}));
    pages_->addWidget(serverPage);

    QObject::connect(newCompany, &QPushButton::clicked, this, &DataChoiceWindow::NewCompany);
    QObject::connect(demo, &QPushButton::clicked, this, &DataChoiceWindow::OpenDemo);
    QObject::connect(existing, &QPushButton::clicked, this, &DataChoiceWindow::OpenExisting);
    QObject::connect(server, &QPushButton::clicked, this, &DataChoiceWindow::ShowServerPage);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(connect, &QPushButton::clicked, this, &DataChoiceWindow::ConnectServer);
    // Going back keeps whatever was typed in the form for a later visit.
    QObject::connect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    resize(420, 330);
}

DataChoice::ServerAccess DataChoiceWindow::ServerForm() const
{
    // The brace order must follow the field order of DataChoice::ServerAccess: server, database
    // path, picture database path, user, password.
    return {serverBox_->text(), databaseBox_->text(), pictureBox_->text(), userBox_->text(), passwordBox_->text()};
}

void DataChoiceWindow::NewCompany()
{
    Finish(Busy([] { return DataChoice::NewCompany(); }));
}

void DataChoiceWindow::OpenDemo()
{
    Finish(Busy([] { return DataChoice::OpenDemo(); }));
}

void DataChoiceWindow::OpenExisting()
{
    // Starts in the folder remembered from an earlier choice, or in the data root when none is
    // remembered.
    const QString start = DataChoice::RememberedFolder().isEmpty() ? DataChoice::DataRoot() : DataChoice::RememberedFolder();
    const QString folder = folderChooser()
        ? folderChooser()(this, start)
        : QFileDialog::getExistingDirectory(this, QStringLiteral("打开已有文件夹"), start);
    // An empty result means the chooser or dialog was cancelled; the window stays on the choices
    // without a message.
    if (folder.isEmpty())
        return;
    Finish(Busy([&] { return DataChoice::OpenExisting(folder); }));
}

void DataChoiceWindow::ShowServerPage()
{
    pages_->setCurrentIndex(1);
    serverBox_->setFocus();
}

void DataChoiceWindow::ConnectServer()
{
    const DataChoice::ServerAccess access = ServerForm();
    // A non-empty text from CheckServerAccess is shown as a hint, and no connection is attempted.
    if (const QString missing = DataChoice::CheckServerAccess(access); !missing.isEmpty()) {
        Messages::Show(this, Messages::HintTitle(), missing);
        return;
    }
    Finish(Busy([&] { return DataChoice::ConnectServer(access); }));
}

DataChoice::Outcome DataChoiceWindow::Busy(const std::function<DataChoice::Outcome()>& work)
{
    // Disabling the whole dialog stops a second click from starting another choice while the work
    // runs. processEvents lets the disabled look and the wait cursor be painted before the call
    // blocks the window thread.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    const DataChoice::Outcome outcome = work();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    return outcome;
}

void DataChoiceWindow::Finish(const DataChoice::Outcome& outcome)
{
    // On failure the dialog stays open and folder_ keeps its earlier value, so Folder stays empty
    // until one choice has worked.
    if (!outcome.Ok()) {
        Messages::Show(this, Messages::HintTitle(), outcome.error, MessageIcon::Warning);
        return;
    }
    folder_ = outcome.folder;
    accept();
}
