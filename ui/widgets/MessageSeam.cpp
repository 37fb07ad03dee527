/*
 * Routes every Show and Ask through Messages::Current, which is the sink last installed or, when
 * none is, one DialogMessages kept in a function-local static. Install only swaps a raw pointer,
 * so a sink must outlive its installation. RecordingMessages installs itself when made and puts
 * back the previous sink when destroyed, so nested recorders must end in the reverse order of
 * their creation. DialogMessages runs a modal QMessageBox showing plain text with its own button
 * texts; StderrMessages writes a "[title] text" line to standard error.
 */
#include "ui/widgets/MessageSeam.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

namespace {

MessageSink*& Installed()
{
    static MessageSink* sink = nullptr;
    return sink;
}

DialogMessages& Dialogs()
{
    static DialogMessages dialogs;
    return dialogs;
}

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    // None, and any value outside the enum, fall through to no icon.
    return QMessageBox::NoIcon;
}

// Texts keep Windows line ends ("\r\n"); a label wants plain "\n".
QString DisplayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

int RunBox(QWidget* parent, const QString& title, const QString& text, MessageIcon icon,
           QMessageBox::StandardButtons buttons)
{
    QMessageBox box(BoxIcon(icon), title, DisplayText(text), buttons, parent);
    // Text that looks like markup is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setAccessibleName(title);
    if (buttons & QMessageBox::Ok) {
        // OK is the default button, so Enter confirms, including for questions.
        box.setDefaultButton(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    if (buttons & QMessageBox::Cancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    // Returns the standard button that closed the box; for a question, Escape gives Cancel.
    return box.exec();
}

void WriteStderr(const QString& title, const QString& text)
{
    const QByteArray line = (QLatin1Char('[') + title + QStringLiteral("] ") + DisplayText(text) + QLatin1Char('\n')).toUtf8();
    // The line is written as UTF-8 and flushed at once, so it is not held back in a buffer.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void Messages::Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    Current()->Show(parent, title, text, icon);
}

bool Messages::Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    return Current()->Ask(parent, title, text, icon);
}

MessageSink* Messages::Install(MessageSink* sink)
{
    MessageSink* previous = Installed();
    Installed() = sink;
    return previous;
}

MessageSink* Messages::Current()
{
    MessageSink* sink = Installed();
    return sink ? sink : &Dialogs();
}

void DialogMessages::Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    RunBox(parent, title, text, icon, QMessageBox::Ok);
}

bool DialogMessages::Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon)
{
    return RunBox(parent, title, text, icon, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void StderrMessages::Show(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    WriteStderr(title, text);
}

bool StderrMessages::Ask(QWidget*, const QString& title, const QString& text, MessageIcon)
{
    WriteStderr(title, text);
    // Every question is answered with Cancel.
    return false;
}

RecordingMessages::RecordingMessages()
    : m_previous(Messages::Install(this))
{
}

RecordingMessages::~RecordingMessages()
{
    // Restores the sink that was current when this recorder was made, replacing whatever is
    // installed at this point.
    Messages::Install(m_previous);
}

void RecordingMessages::Show(QWidget*, const QString& title, const QString& text, MessageIcon icon)
{
    m_entries.append(Entry{title, text, icon, false, false});
}

bool RecordingMessages::Ask(QWidget*, const QString& title, const QString& text, MessageIcon icon)
{
    // Answers are used first in, first out; with none queued the answer is Cancel, and either way
    // it is recorded in the entry.
    const bool answer = m_answers.isEmpty() ? false : m_answers.takeFirst();
    m_entries.append(Entry{title, text, icon, true, answer});
    return answer;
}

QStringList RecordingMessages::Texts() const
{
    QStringList texts;
    for (const Entry& e : m_entries)
        texts << e.text;
    return texts;
}
