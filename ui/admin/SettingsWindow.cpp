/*
 * Builds the settings window from three groups (list colours, other settings and near-match
 * ranges), the save, backup and data-switch buttons, and a warning row that appears only when the
 * config file is exposed. The constructor loads SettingsLogic::Load(iniPath_) into the widgets
 * through display. Form reads the same widgets back, and Save hands that form to
 * SettingsLogic::Save for the same path. A static FileChooser can replace the file dialog that
 * Browse uses. The backup runs through BackupRunner with a completion callback that may run after
 * the window is gone.
 */
#include "ui/admin/SettingsWindow.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "db/StartupConfig.h"
#include "ui/shell/DataChoiceWindow.h"
#include "ui/shell/MainWindow.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/ColourSwatch.h"
#include "ui/shell/BackupRunner.h"
#include "ui/widgets/MessageSeam.h"

namespace {

// Function-local static holding the chooser set by SetFileChooser. It is empty until then, and
// Browse falls back to QFileDialog.
SettingsWindow::FileChooser& fileChooser()
{
    static SettingsWindow::FileChooser chooser;
    return chooser;
}

// These helpers give each input an accessible name and make a label the buddy of its input.
QLineEdit* textBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setAccessibleName(name);
    return box;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

QString SettingsWindow::PictureFilter()
{
    return QStringLiteral("图片文件 (*.jpg *.gif *.png *.bmp);;所有文件 (*)");
}

void SettingsWindow::SetFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

SettingsWindow::SettingsWindow(QWidget* parent, const QString& iniPath)
    : QWidget(parent)
    , iniPath_(iniPath.isEmpty() ? SettingsLogic::DefaultIniPath() : iniPath)
{
    setWindowTitle(QStringLiteral("配置设置"));
    setAccessibleName(windowTitle());
    SetClientSize(this, 364, 480);
    EnsureConnected();

    auto* colours = new QGroupBox(QStringLiteral("颜色配置"), this);
    colours->setAccessibleName(colours->title());
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->setContentsMargins(8, 4, 8, 6);
    colourGrid->setHorizontalSpacing(6);
    colourGrid->setVerticalSpacing(3);
    for (int i = 0; i < kListColourCount; ++i) {
        const QString key = AppConfig::ColourKey(AppConfig::ColourAt(i));
        auto* swatch = new ColourSwatch(key, colours);
        swatches_[i] = swatch;
        // Two per line, in the order of the keys.
        const int line = i / 2;
        const int column = (i % 2) * 2;
        colourGrid->addWidget(buddyLabel(key, swatch, colours), line, column);
        colourGrid->addWidget(swatch, line, column + 1);
    }
    // The stretch goes to the label columns, so the swatches keep their own width.
    colourGrid->setColumnStretch(0, 1);
    colourGrid->setColumnStretch(2, 1);

    auto* other = new QGroupBox(QStringLiteral("其他配置"), this);
    other->setAccessibleName(other->title());
    remindersBox_ = new QCheckBox(QStringLiteral("信息提示是否查看全部操作员"), other);
    remindersBox_->setAccessibleName(remindersBox_->text());
    rateBox_ = textBox(QStringLiteral("默认年利率"), other);
    feeBox_ = textBox(QStringLiteral("默认看房费"), other);
    limitBox_ = textBox(QStringLiteral("日查看次数"), other);
    backgroundBox_ = textBox(QStringLiteral("背景图路径"), other);
    auto* browse = new QPushButton(QStringLiteral("浏览"), other);
    browse->setAccessibleName(browse->text());

    auto* otherGrid = new QGridLayout(other);
    otherGrid->setContentsMargins(8, 4, 8, 6);
    otherGrid->setVerticalSpacing(4);
    otherGrid->addWidget(remindersBox_, 0, 0, 1, 3);
    const struct { const char* label; QLineEdit* box; const char* unit; } fields[] = {
        {"默认年利率", rateBox_, "%"},
        {"默认看房费", feeBox_, "元"},
        {"日查看次数", limitBox_, "次"},
    };
    int line = 1;
    for (const auto& f : fields) {
        otherGrid->addWidget(buddyLabel(QString::fromUtf8(f.label), f.box, other), line, 0);
        otherGrid->addWidget(f.box, line, 1);
        otherGrid->addWidget(new QLabel(QString::fromUtf8(f.unit), other), line, 2);
        ++line;
    }
    otherGrid->addWidget(buddyLabel(QStringLiteral("背景图路径"), backgroundBox_, other), line, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(backgroundBox_, 1);
    pathRow->addWidget(browse);
    otherGrid->addLayout(pathRow, line, 1, 1, 2);
    otherGrid->setColumnStretch(1, 1);

    // How far 含相近 of the matching windows reaches.
    auto* near = new QGroupBox(QStringLiteral("相近匹配"), this);
    near->setAccessibleName(near->title());
    nearPriceBox_ = textBox(QStringLiteral("价格幅度"), near);
    nearAreaBox_ = textBox(QStringLiteral("面积幅度"), near);
    nearTotalBox_ = textBox(QStringLiteral("总价幅度"), near);
    nearFloorsBox_ = textBox(QStringLiteral("楼层相差"), near);
    nearLayoutBox_ = new QCheckBox(QStringLiteral("户型不同也算相近"), near);
    nearLayoutBox_->setAccessibleName(nearLayoutBox_->text());
    auto* nearGrid = new QGridLayout(near);
    nearGrid->setContentsMargins(8, 4, 8, 6);
    nearGrid->setVerticalSpacing(4);
    const struct { const char* label; QLineEdit* box; const char* unit; } nearFields[] = {
        {"价格幅度", nearPriceBox_, "%"},
        {"面积幅度", nearAreaBox_, "%"},
        {"总价幅度", nearTotalBox_, "%"},
        {"楼层相差", nearFloorsBox_, "层"},
    };
    for (int i = 0; i < 4; ++i) {
        const auto& f = nearFields[i];
        const int r = i / 2;
        const int c = (i % 2) * 3;
        nearGrid->addWidget(buddyLabel(QString::fromUtf8(f.label), f.box, near), r, c);
        nearGrid->addWidget(f.box, r, c + 1);
        nearGrid->addWidget(new QLabel(QString::fromUtf8(f.unit), near), r, c + 2);
    }
    nearGrid->addWidget(nearLayoutBox_, 2, 0, 1, 6);
    nearGrid->setColumnStretch(1, 1);
    nearGrid->setColumnStretch(4, 1);

    auto* save = new QPushButton(QStringLiteral("确认修改"), this);
    save->setAccessibleName(save->text());
    backup_ = new QPushButton(QStringLiteral("备份数据"), this);
    backup_->setAccessibleName(backup_->text());
    auto* switchData = new QPushButton(QStringLiteral("切换数据"), this);
    switchData->setAccessibleName(switchData->text());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    outer->addWidget(colours);
    outer->addWidget(other);
    outer->addWidget(near);
    // The warning row is built only when ConfigExposureWarning returns text. Otherwise privacyRow_
    // stays null; PrivacyRow reports it as null, and MakeConfigPrivate checks for null before
    // hiding it.
    const QString exposure = PrivateFiles::ConfigExposureWarning(ProgramFolder::Path());
    if (!exposure.isEmpty()) {
        privacyRow_ = new QWidget(this);
        auto* row = new QHBoxLayout(privacyRow_);
        row->setContentsMargins(0, 0, 0, 0);
        auto* warning = new QLabel(exposure, privacyRow_);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: #c00000;"));
        auto* correct = new QPushButton(QStringLiteral("改为仅本人可读"), privacyRow_);
        correct->setAccessibleName(correct->text());
        row->addWidget(warning, 1);
        row->addWidget(correct);
        outer->addWidget(privacyRow_);
        connect(correct, &QPushButton::clicked, this, &SettingsWindow::MakeConfigPrivate);
    }
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(backup_);
    buttons->addWidget(switchData);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &SettingsWindow::Browse);
    connect(save, &QPushButton::clicked, this, &SettingsWindow::Save);
    connect(backup_, &QPushButton::clicked, this, &SettingsWindow::BackUp);
    connect(switchData, &QPushButton::clicked, this, &SettingsWindow::SwitchData);

    // Loaded last, once every widget that display writes to exists.
    display(SettingsLogic::Load(iniPath_));
}

void SettingsWindow::display(const SettingsForm& form)
{
    // Writes each field of the form into its widget. Form reads the same widgets into the same
    // fields, so the two must change together when a field is added.
    for (int i = 0; i < kListColourCount; ++i)
        swatches_[i]->SetColour(form.colours[i]);
    remindersBox_->setChecked(form.remindersCoverAll);
    rateBox_->setText(form.loanYearlyRate);
    feeBox_->setText(form.viewingFee);
    limitBox_->setText(form.viewLimit);
    backgroundBox_->setText(form.backgroundPath);
    nearPriceBox_->setText(form.nearPrice);
    nearAreaBox_->setText(form.nearArea);
    nearTotalBox_->setText(form.nearTotal);
    nearFloorsBox_->setText(form.nearFloors);
    nearLayoutBox_->setChecked(form.nearIgnoresLayout);
}

SettingsForm SettingsWindow::Form() const
{
    SettingsForm form;
    for (int i = 0; i < kListColourCount; ++i)
        form.colours[i] = swatches_[i]->Colour();
    form.remindersCoverAll = remindersBox_->isChecked();
    form.loanYearlyRate = rateBox_->text();
    form.viewingFee = feeBox_->text();
    form.viewLimit = limitBox_->text();
    form.backgroundPath = backgroundBox_->text();
    form.nearPrice = nearPriceBox_->text();
    form.nearArea = nearAreaBox_->text();
    form.nearTotal = nearTotalBox_->text();
    form.nearFloors = nearFloorsBox_->text();
    form.nearIgnoresLayout = nearLayoutBox_->isChecked();
    return form;
}

void SettingsWindow::Browse()
{
    const QString folder = ProgramFolder::Path();
    // An installed chooser takes precedence over the dialog, and both start in the program folder
    // with the picture filter. An empty result, as from a cancelled dialog, keeps the current
    // path.
    const QString path = fileChooser()
        ? fileChooser()(this, folder, PictureFilter())
        : QFileDialog::getOpenFileName(this, QStringLiteral("背景图路径"), folder, PictureFilter());
    if (!path.isEmpty())
        backgroundBox_->setText(path);
}

void SettingsWindow::Save()
{
    // The outcome is shown with the information icon on success and a warning icon otherwise; the
    // widgets are not touched here.
    const SettingsOutcome outcome = SettingsLogic::Save(Form(), iniPath_);
    Messages::Show(this, outcome.title, outcome.text,
                   outcome.ok ? MessageIcon::Information : MessageIcon::Warning);
}

void SettingsWindow::SwitchData()
{
    DataChoiceWindow chooser(this);
    // Nothing is shown when the chooser closes without being accepted.
    if (chooser.exec() != QDialog::Accepted)
        return;
    Messages::Show(this, Messages::InfoTitle(),
                   DataChoice::SwitchedText(chooser.Folder(), QApplication::arguments(), QApplication::applicationDirPath()),
                   MessageIcon::Information);
}

void SettingsWindow::MakeConfigPrivate()
{
    const QString folder = ProgramFolder::Path();
    // The config file is looked up in the program folder, the same folder whose exposure the
    // constructor checked.
    const QString path = QDir(folder).filePath(QString::fromUtf8(StartupConfig::kConfigFile));
    QString error;
    // On failure the error text is appended to the message, and the warning row stays visible for
    // another try.
    if (!PrivateFiles::Restrict(path, PrivateFiles::GroupOf(folder), &error)) {
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("无法修改文件权限：") + error, MessageIcon::Warning);
        return;
    }
    if (privacyRow_)
        privacyRow_->hide();
    // On success the row is hidden, and the main window, if there is one, is given an empty
    // notice.
    if (MainWindow* main = MainWindow::Instance())
        main->ShowNotice({});
    Messages::Show(this, Messages::InfoTitle(), QStringLiteral("配置.ini 已改为仅本人可读。"), MessageIcon::Information);
}

void SettingsWindow::BackUp()
{
    // The callback may run after this window is gone, so it holds a QPointer and re-enables the
    // button only while the window still exists.
    QPointer<SettingsWindow> self(this);
    const bool started = BackupRunner::StartNow([self](const BackupResult& result) {
        if (self)
            self->backup_->setEnabled(true);
        Messages::Show(self, result.ok ? Messages::InfoTitle() : Messages::HintTitle(), result.message,
                       result.ok ? MessageIcon::None : MessageIcon::Warning);
    });
    // When StartNow returns false, the notice is shown and the button is left as it was.
    if (!started) {
        Messages::Show(this, Messages::HintTitle(), QStringLiteral("正在备份数据，请稍候。"), MessageIcon::Information);
        return;
    }
    // The button is disabled only once the copy has started; the callback above turns it back on.
    backup_->setEnabled(false);
}
