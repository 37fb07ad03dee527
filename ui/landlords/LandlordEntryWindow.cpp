#include "ui/landlords/LandlordEntryWindow.h"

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

LandlordEntryWindow::LandlordEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增房东"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new SelfNumberBox(QStringLiteral("房东编号"));
    form_ = new LandlordForm(number_, this);

    auto* reset = new QPushButton(QStringLiteral("重置"), this);
    add_ = new QPushButton(QStringLiteral("添加"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {reset, add_, cancel}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(reset, &QPushButton::clicked, this, &LandlordEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("房东姓名"))->setFocus();
}

bool LandlordEntryWindow::Add()
{
    LandlordRecord record = form_->Record();
    record.id = number_->Number();
    const LandlordOutcome outcome = AddLandlord(record, number_->IsSelfNumbered());
    if (!outcome.Done()) {
        const bool failed = outcome.status == LandlordOutcome::Status::Failed;
        Messages::Show(this, Messages::HintTitle(), outcome.message,
                       failed ? MessageIcon::Warning : MessageIcon::Information);
        return false;
    }
    Reset();
    emit landlordAdded(outcome.id, record.name);
    Messages::Show(this, Messages::InfoTitle(), outcome.message);
    return true;
}

void LandlordEntryWindow::Reset()
{
    form_->Clear();
    number_->Reset();
}
