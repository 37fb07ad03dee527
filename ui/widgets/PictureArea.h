#pragma once
// A surface that shows one picture of a FittedPictures, fitted to the surface and centred; it
// is fitted again when the surface changes size.
#include <QPixmap>
#include <QWidget>

class FittedPictures;

class PictureArea : public QWidget
{
    Q_OBJECT
public:
    explicit PictureArea(QWidget* parent = nullptr);

    // Shows picture `index` of `pictures` (not owned; must outlive the area or be replaced);
    // -1 empties the area.
    void ShowPicture(FittedPictures* pictures, int index);
    void Clear() { ShowPicture(nullptr, -1); }
    int ShownIndex() const { return index_; }
    // What the area shows now: the picture fitted to its size in device pixels (null when empty).
    QPixmap Current() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FittedPictures* pictures_ = nullptr;
    int index_ = -1;
};
