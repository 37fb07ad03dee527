/*
 * Declares the password-change form. Its getters expose the three boxes and the button, so callers
 * can fill them and call Change without clicking.
 */
#pragma once
// "修改密码": the logged-in operator replaces his password.
#include <QWidget>

class QLineEdit;
class QPushButton;

class ChangePasswordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChangePasswordWindow(QWidget* parent = nullptr);

    QLineEdit* OldBox() const { return m_old; }
    QLineEdit* NewBox() const { return m_new; }
    QLineEdit* RepeatBox() const { return m_repeat; }
    QPushButton* ChangeButton() const { return m_change; }
    void Change();

private:
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_repeat = nullptr;
    QPushButton* m_change = nullptr;
};
