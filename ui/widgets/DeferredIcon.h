#pragma once
// An icon made the first time it is painted or its picture asked for, rather than when the
// button that shows it is made: pictures drawn at run time, or loaded from the style's files,
// cost the window's start nothing until they are seen (folded navigation groups, the toolbar's
// overflow button).
#include <QIcon>

#include <functional>

// `make` runs at most once per icon. With `squareSize` > 0 the picture is known to be square
// and never drawn larger than that size, so the sizes are answered without making it.
QIcon DeferredIcon(std::function<QIcon()> make, int squareSize = 0);
