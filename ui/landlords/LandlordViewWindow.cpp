/*
 * Shows one landlord read-only in a LandlordForm. Its number row is built here from a shaded
 * read-only box and an F button that copies the number. The constructor builds the whole window
 * before calling ViewLandlord. If the view is not shown, it records the refusal, shows the outcome
 * over the parent and closes. The setVisible override then keeps a refused window hidden, and
 * IsRefused lets the opener discard it.
 */
#include "ui/landlords/LandlordViewWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/landlords/LandlordStore.h"
#include "ui/widgets/ClientSize.h"
#include "ui/landlords/LandlordForm.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"
#include "ui/widgets/SelfNumberBox.h"

LandlordViewWindow::LandlordViewWindow(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("查看房东"));
    setAccessibleName(windowTitle());

    auto* numberRow = new QWidget;
    auto* pair = new QHBoxLayout(numberRow);
    pair->setContentsMargins(0, 0, 0, 0);
    number_ = new QLineEdit(numberRow);
    number_->setAccessibleName(QStringLiteral("房东编号"));
    number_->setReadOnly(true);
    SetBoxColour(number_, SelfNumberBox::kShade);
    copy_ = new QPushButton(QStringLiteral("F"), numberRow);
    copy_->setAccessibleName(QStringLiteral("复制房东编号"));
    copy_->setFixedWidth(24);
    pair->addWidget(number_, 1);
    pair->addWidget(copy_);
    // Focus given to the number row goes to the number box inside it.
    numberRow->setFocusProxy(number_);

    form_ = new LandlordForm(numberRow, this);
    // SetReadOnly covers only the three typed boxes; the number box was made read-only and shaded
    // above.
    form_->SetReadOnly();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addStretch(1);
    connect(copy_, &QPushButton::clicked, this, &LandlordViewWindow::CopyNumber);
    SetClientSize(this, kWidth, kHeight);

    const LandlordView view = ViewLandlord(id);
    if (!view.Shown()) {
        refused_ = true;
        // The outcome is shown over the parent, because this window is kept from ever becoming
        // visible.
        ShowOutcome(parent, view.outcome);
        close();
        return;
    }
    number_->setText(view.record.id);
    form_->Load(view.record);
}

void LandlordViewWindow::setVisible(bool visible)
{
    // A refused view never shows, whoever asks for it.
    QWidget::setVisible(visible && !refused_);
}

void LandlordViewWindow::CopyNumber()
{
    const QString number = number_->text();
    // The number is empty when no landlord was loaded; then nothing is copied and no message is
    // shown.
    if (number.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(number);
    Messages::Show(this, Messages::InfoTitle(), LandlordText::NumberCopied);
}
