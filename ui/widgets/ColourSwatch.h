#pragma once
// A button that shows a colour and lets the operator pick another one.
#include <QPushButton>
#include <functional>
#include <optional>

class ColourSwatch : public QPushButton
{
    Q_OBJECT
public:
    // Asks for a colour (Windows colour number, red in the low byte); nothing when cancelled.
    using Chooser = std::function<std::optional<quint32>(QWidget* parent, const QString& title, quint32 current)>;

    // `name` is the swatch's accessible name and the colour dialog's title.
    ColourSwatch(const QString& name, QWidget* parent = nullptr);

    quint32 Colour() const { return colour_; }
    void SetColour(quint32 colour);

    // The colour dialog by default; tests answer in its place. An empty chooser restores it.
    static void SetChooser(Chooser chooser);

signals:
    void colourChanged(quint32 colour);

private:
    void choose();

    quint32 colour_ = 0;
};
