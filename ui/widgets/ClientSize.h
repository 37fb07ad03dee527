#pragma once
class QWidget;

// Gives a window the client area it was designed for. A Qt window's size is its client size
// (the frame is the window manager's), so this is the one place that maps the designed
// sizes onto the toolkit.
void SetClientSize(QWidget* window, int width, int height);
