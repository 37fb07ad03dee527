#pragma once
// The main window's work area: the task windows live here as its sub-windows, over a plain
// surface or the chosen background picture scaled to fill it.
#include <QMdiArea>
#include <QPixmap>

class WorkArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit WorkArea(QWidget* parent = nullptr);

    // Loads the picture at `path`; false (and no picture) when the path is empty or the file
    // cannot be read as a picture.
    bool LoadPicture(const QString& path);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled;   // m_picture scaled for the current size, made when first painted
};
