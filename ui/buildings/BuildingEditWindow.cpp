#include "ui/buildings/BuildingEditWindow.h"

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

BuildingEditWindow::BuildingEditWindow(const QString& id, QWidget* parent)
    : QWidget(parent), id_(id)
{
    setWindowTitle(QStringLiteral("修改楼盘"));
    setAccessibleName(windowTitle());
    EnsureConnected();
    number_ = new QLineEdit;
    number_->setAccessibleName(QStringLiteral("楼盘编号"));
    number_->setReadOnly(true);
    SetBoxColour(number_, SelfNumberBox::kShade);
    form_ = new BuildingForm(number_, this);
    form_->FillLookups();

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
    layout->addLayout(buttons);

    connect(reset, &QPushButton::clicked, form_, &BuildingForm::Reset);
    connect(save_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    if (const auto found = LoadBuilding(id)) {
        loaded_ = *found;
        number_->setText(loaded_.id);
        form_->Load(loaded_);
    }
    SetClientSize(this, kWidth, kHeight);
}

bool BuildingEditWindow::Save()
{
    BuildingRecord loaded = loaded_;
    loaded.id = id_;
    const BuildingOutcome outcome = SaveBuildingChanges(loaded, form_->Record());
    if (!outcome.Done()) {
        Messages::Show(this, Messages::HintTitle(), outcome.message, MessageIcon::Information);
        return false;
    }
    emit buildingChanged(id_);
    close();
    Messages::Show(nullptr, Messages::InfoTitle(), outcome.message);
    return true;
}
