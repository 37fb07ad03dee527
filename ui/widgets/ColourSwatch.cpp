/*
 * A fixed-size button that shows a colour held as a 24-bit number; clicking it asks a chooser for
 * a new colour. The chooser is one static shared by every swatch, and while it is empty the Qt
 * colour dialog is used, so SetChooser can replace it for all swatches at once. SetColour masks
 * the value, repaints through a style sheet and emits colourChanged on every call, even when the
 * value is unchanged.
 */
#include "ui/widgets/ColourSwatch.h"

#include <QColorDialog>

#include "admin/AppConfig.h"
#include "ui/widgets/RecordGrid.h"

namespace {

ColourSwatch::Chooser& chooser()
{
    static ColourSwatch::Chooser current;
    return current;
}

std::optional<quint32> dialogChooser(QWidget* parent, const QString& title, quint32 current)
{
    const QColor picked = QColorDialog::getColor(WindowsColour(current), parent, title);
    // Cancelling the dialog gives an invalid colour, so nullopt is returned and the swatch keeps
    // its colour.
    if (!picked.isValid())
        return std::nullopt;
    return AppConfig::FromRgb(picked.rgb());
}

}  // namespace

ColourSwatch::ColourSwatch(const QString& name, QWidget* parent)
    : QPushButton(parent)
{
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(44, 20);
    connect(this, &QPushButton::clicked, this, &ColourSwatch::choose);
    SetColour(0);
}

void ColourSwatch::SetColour(quint32 colour)
{
    // Keeps only the low 24 bits; for example, 0xFF123456 becomes 0x123456.
    colour_ = colour & 0xFFFFFF;
    const QColor shown = WindowsColour(colour_);
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                      .arg(shown.name()));
    // The accessible description carries the colour number in decimal.
    setAccessibleDescription(QString::number(colour_));
    emit colourChanged(colour_);
}

void ColourSwatch::SetChooser(Chooser c)
{
    chooser() = std::move(c);
}

void ColourSwatch::choose()
{
    // An empty shared chooser falls back to the dialog; a picked value goes through SetColour, and
    // no value leaves the colour unchanged.
    const Chooser& c = chooser() ? chooser() : Chooser(dialogChooser);
    if (const std::optional<quint32> picked = c(this, accessibleName(), colour_))
        SetColour(*picked);
}
