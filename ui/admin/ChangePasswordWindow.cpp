/*
 * Lays out a fixed-size form with three masked password boxes and a 修改 button. Pressing the button
 * hands the three texts to ChangePassword and shows the returned title and text in a message box.
 */
#include "ui/admin/ChangePasswordWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/Operators.h"
#include "db/AppDatabase.h"
#include "ui/widgets/ClientSize.h"
#include "ui/widgets/MessageSeam.h"
#include "ui/widgets/RecordWindowParts.h"

ChangePasswordWindow::ChangePasswordWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("修改密码"));
    SetClientSize(this, 217, 219);
    EnsureConnected();
    auto box = [this](const QString& label, int y) {
        auto* l = new QLabel(label, this);
        l->setGeometry(16, y, 70, 22);
        auto* e = new QLineEdit(this);
        e->setGeometry(88, y, 112, 22);
        LimitBox(e, 20);
        e->setEchoMode(QLineEdit::Password);
        // chopped(1) drops the label's trailing full-width colon, so the boxes are named 原密码, 新密码
        // and 再次输入.
        e->setAccessibleName(label.chopped(1));
        l->setBuddy(e);
        return e;
    };
    m_old = box(QStringLiteral("原密码："), 30);
    m_new = box(QStringLiteral("新密码："), 72);
    m_repeat = box(QStringLiteral("再次输入："), 114);
    m_change = new QPushButton(QStringLiteral("修改"), this);
    m_change->setGeometry(68, 164, 80, 30);
    m_change->setAccessibleName(QStringLiteral("修改"));
    connect(m_change, &QPushButton::clicked, this, &ChangePasswordWindow::Change);
}

void ChangePasswordWindow::Change()
{
    const MessageOutcome out = ChangePassword(m_old->text(), m_new->text(), m_repeat->text());
    // The outcome decides only the icon: information when flagged, none otherwise.
    Messages::Show(this, out.title, out.text, out.informationIcon ? MessageIcon::Information : MessageIcon::None);
}
