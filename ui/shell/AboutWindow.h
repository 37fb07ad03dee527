#pragma once
// The about window "关于", shown modal from the toolbar.
#include <QDialog>

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    static QString VersionText();
};
