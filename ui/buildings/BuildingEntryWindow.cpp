#include "ui/buildings/BuildingEntryWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/AppDatabase.h"
#include "records/buildings/BuildingStore.h"
#include "ui/buildings/BuildingForm.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/SelfNumberBox.h"

BuildingEntryWindow::BuildingEntryWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("新增楼盘"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new SelfNumberBox(QStringLiteral("楼盘编号"));
    form_ = new BuildingForm(number_, this);
    form_->FillLookups();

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
    layout->addLayout(buttons);

    connect(reset, &QPushButton::clicked, this, &BuildingEntryWindow::Reset);
    connect(add_, &QPushButton::clicked, this, [this] { Add(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    SetClientSize(this, kWidth, kHeight);
    form_->Box(QStringLiteral("楼盘名称"))->setFocus();
}

bool BuildingEntryWindow::Add()
{
    BuildingRecord record = form_->Record();
    record.id = number_->Number();
    const BuildingOutcome outcome = AddBuilding(record, number_->IsSelfNumbered());
    if (!outcome.Done()) {
        Messages::Show(this, Messages::HintTitle(), outcome.message, MessageIcon::Information);
        return false;
    }
    Reset();
    emit buildingAdded(outcome.id, record.name);
    Messages::Show(this, Messages::InfoTitle(), outcome.message);
    return true;
}

void BuildingEntryWindow::Reset()
{
    form_->Reset();
    number_->Reset();
}
