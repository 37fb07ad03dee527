/*
 * Resizes a window to the given client size; a null window is ignored.
 */
#include "ui/widgets/ClientSize.h"

#include <QWidget>

void SetClientSize(QWidget* window, int width, int height)
{
    if (window)
        window->resize(width, height);
}
