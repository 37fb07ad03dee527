/*
 * Shows a modal login dialog in which 工号 takes digits only, Enter moves on to 口令, and Enter there
 * or 确定 calls Login. On failure the message label shows the reason and blinks each second until a
 * later success. On success the main window, if given, receives the greeting, the operator number
 * and a permission lookup, and then the hook stored by SetAfterLogin runs before the dialog is
 * accepted.
 */
#include "ui/admin/LoginWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "admin/OperatorSession.h"
#include "admin/Operators.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/LabelText.h"
#include "ui/widgets/RecordWindowParts.h"

namespace {
// A function-local static holds the hook, shared by every LoginWindow; it stays set for later
// logins until it is replaced.
std::function<void(MainWindow&)>& afterLogin()
{
    static std::function<void(MainWindow&)> step;
    return step;
}
}  // namespace

void LoginWindow::SetAfterLogin(std::function<void(MainWindow&)> step)
{
    // Replaces any earlier hook; an empty function turns it off, since Submit tests it before
    // calling.
    afterLogin() = std::move(step);
}

LoginWindow::LoginWindow(MainWindow* main, QWidget* parent)
    : QDialog(parent ? parent : main), m_main(main)
{
    setWindowTitle(QStringLiteral("登录"));
    setModal(true);
    SetClientSize(this, 276, 141);
    EnsureConnected();

    auto* numberLabel = new QLabel(QStringLiteral("工号"), this);
    numberLabel->setGeometry(24, 18, 40, 22);
    m_number = new QLineEdit(this);
    m_number->setGeometry(70, 18, 180, 22);
    LimitBox(m_number, 20);
    // The pattern allows only ASCII digits, and it also matches the empty string, so the box can
    // still be cleared.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_number));
    m_number->setAccessibleName(QStringLiteral("工号"));
    numberLabel->setBuddy(m_number);

    auto* passwordLabel = new QLabel(QStringLiteral("口令"), this);
    passwordLabel->setGeometry(24, 50, 40, 22);
    m_password = new QLineEdit(this);
    m_password->setGeometry(70, 50, 180, 22);
    LimitBox(m_password, 32);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("口令"));
    passwordLabel->setBuddy(m_password);

    m_message = new QLabel(this);
    m_message->setGeometry(24, 78, 226, 20);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_message->setAccessibleName(QStringLiteral("登录提示"));

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setGeometry(98, 104, 80, 28);
    m_ok->setAccessibleName(QStringLiteral("确定"));
    // Auto-default is off, so Enter in the boxes reaches only their returnPressed handlers and
    // does not also click 确定.
    m_ok->setAutoDefault(false);

    m_blink = new QTimer(this);
    m_blink->setInterval(1000);
    // Each tick flips visibility, so the error is shown for one second and hidden for the next.
    connect(m_blink, &QTimer::timeout, this, [this] { m_message->setVisible(!m_message->isVisible()); });

    connect(m_number, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginWindow::Submit);
    connect(m_ok, &QPushButton::clicked, this, &LoginWindow::Submit);
    m_number->setFocus();
}

bool LoginWindow::Blinking() const
{
    return m_blink->isActive();
}

QString LoginWindow::Message() const
{
    return m_message->text();
}

void LoginWindow::showError(const QString& text)
{
    SetLabelText(m_message, text);
    // Forced visible first so each new error starts in the shown phase.
    m_message->setVisible(true);
    m_blink->start();
}

void LoginWindow::Submit()
{
    const LoginOutcome out = ::Login(m_number->text(), m_password->text());
    if (!out.ok) {
        showError(out.message);
        return;
    }
    m_blink->stop();
    if (m_main) {
        m_main->SetBanner(out.greeting);
        m_main->SetOperatorNumber(Session().OperatorId);
        // Permissions are handed over as a lookup, so the main window asks by name.
        m_main->ApplyPermissions([](const QString& name) { return HasPermission(name); });
        // The hook runs only when there is a main window to pass it.
        if (afterLogin())
            afterLogin()(*m_main);
    }
    accept();
}
