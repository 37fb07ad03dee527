#include "ui/landlords/LandlordEditWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/landlords/LandlordStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/landlords/LandlordForm.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"

LandlordEditWindow::LandlordEditWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("修改房东"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new QLineEdit;
    number_->setAccessibleName(QStringLiteral("房东编号"));
    number_->setReadOnly(true);
    SetBoxColour(number_, SelfNumberBox::kShade);
    form_ = new LandlordForm(number_, this);

    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    save_ = new QPushButton(QStringLiteral("修改"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {reset, save_, cancel}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(reset, &QPushButton::clicked, form_, &LandlordForm::Clear);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    if (const auto found = LoadLandlord(id)) {
        loaded_ = *found;
        number_->setText(loaded_.id);
        form_->Load(loaded_);
    }
    loaded_.id = id;
    SetClientSize(this, kWidth, kHeight);
}

bool LandlordEditWindow::Save()
{
    const LandlordOutcome outcome = SaveLandlordChanges(loaded_, form_->Record());
    if (!outcome.Done()) {
        const bool failed = outcome.status == LandlordOutcome::Status::Failed;
        Messages::Show(this, Messages::HintTitle(), outcome.message,
                       failed ? MessageIcon::Warning : MessageIcon::Information);
        return false;
    }
    emit landlordChanged(loaded_.id);
    close();
    Messages::Show(nullptr, Messages::InfoTitle(), outcome.message);
    return true;
}
