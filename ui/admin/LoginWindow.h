#pragma once
// "登录": operator number and password; errors blink in the window's own label.
#include <QDialog>

#include <functional>

class MainWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(MainWindow* main, QWidget* parent = nullptr);

    QLineEdit* NumberBox() const { return m_number; }
    QLineEdit* PasswordBox() const { return m_password; }
    QLabel* MessageLabel() const { return m_message; }
    QPushButton* OkButton() const { return m_ok; }
    bool Blinking() const;
    // The text shown in the message label (also while it is blinked off).
    QString Message() const;

    // Runs after a successful login, once the main window shows the operator (the reminder
    // panel counts its rows here).
    static void SetAfterLogin(std::function<void(MainWindow&)> step);

    void Submit();

private:
    void showError(const QString& text);

    MainWindow* m_main = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QTimer* m_blink = nullptr;
};
