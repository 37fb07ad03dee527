#pragma once
// Labels whose text changes (the clock, the banner, status panes, record counts, messages)
// carry a fixed accessible name ("时钟", "记录数") by which they are found; that name hides the
// text from assistive technologies. Set their text here: it becomes the label's accessible
// description as well (rich text as the plain text it shows).
#include <QString>

class QLabel;

void SetLabelText(QLabel* label, const QString& text);
