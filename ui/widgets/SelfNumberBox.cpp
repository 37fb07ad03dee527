/*
 * Pairs a number edit with a 自编 check box. applyState enables the edit and colours it white while
 * the box is ticked, and disables and shades it otherwise. The constructor runs applyState once so
 * the first look matches the unticked box.
 */
#include "ui/widgets/SelfNumberBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "ui/widgets/RecordGrid.h"

void SetBoxColour(QWidget* box, quint32 colour)
{
    QPalette p = box->palette();
    const QColor c = WindowsColour(colour);
    p.setColor(QPalette::Base, c);
    // A disabled box takes the disabled group's colour: shade it too.
    p.setColor(QPalette::Disabled, QPalette::Base, c);
    box->setPalette(p);
    box->setAutoFillBackground(true);
}

SelfNumberBox::SelfNumberBox(const QString& label, QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), check_(new QCheckBox(QStringLiteral("自编"), this))
{
    edit_->setAccessibleName(label);
    check_->setAccessibleName(QStringLiteral("自编"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_, 1);
    layout->addWidget(check_);
    // Focus given to the whole widget goes to the edit.
    setFocusProxy(edit_);
    connect(check_, &QCheckBox::toggled, this, [this] {
        applyState();
        // Focus moves to the edit only when it has just been enabled, since a disabled edit cannot
        // take focus.
        if (check_->isChecked())
            edit_->setFocus();
    });
    applyState();
}

bool SelfNumberBox::IsSelfNumbered() const
{
    return check_->isChecked();
}

void SelfNumberBox::SetSelfNumbered(bool on)
{
    check_->setChecked(on);
}

QString SelfNumberBox::Number() const
{
    return edit_->text().trimmed();
}

void SelfNumberBox::SetNumber(const QString& number)
{
    edit_->setText(number);
}

void SelfNumberBox::Reset()
{
    edit_->clear();
    check_->setChecked(false);
    applyState();
}

void SelfNumberBox::applyState()
{
    const bool on = check_->isChecked();
    edit_->setEnabled(on);
    SetBoxColour(edit_, on ? kWhite : kShade);
}
