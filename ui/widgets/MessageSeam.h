#pragma once
// Every message box and OK/Cancel question of the program goes through Messages, so that
// tests can see exactly what the operator would see and answer the questions.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

enum class MessageIcon { None, Information, Warning, Critical, Question };

// Where messages go: message boxes by default, a recorder in tests.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
    // True for OK, false for Cancel.
    virtual bool Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) = 0;
};

class Messages
{
public:
    // Titles used throughout the program.
    static QString HintTitle() { return QStringLiteral("提示"); }       // checks and refusals
    static QString InfoTitle() { return QStringLiteral("信息："); }     // success messages
    static QString ErrorTitle() { return QStringLiteral("错误提示"); }  // refused row actions

    static void Show(QWidget* parent, const QString& title, const QString& text,
                     MessageIcon icon = MessageIcon::None);
    static bool Ask(QWidget* parent, const QString& title, const QString& text,
                    MessageIcon icon = MessageIcon::Question);

    // Installs another sink (not owned); nullptr returns to message boxes. Returns the
    // previous one.
    static MessageSink* Install(MessageSink* sink);
    static MessageSink* Current();
};

// Modal message boxes with an OK button (OK and Cancel for questions).
class DialogMessages : public MessageSink
{
public:
    void Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
};

// Writes messages to the standard error stream and answers every question with Cancel: for
// runs without anyone at the screen.
class StderrMessages : public MessageSink
{
public:
    void Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
};

// Records what would have been shown and answers questions from a queue (Cancel when the
// queue is empty). Installs itself while it lives.
class RecordingMessages : public MessageSink
{
public:
    struct Entry
    {
        QString title;
        QString text;
        MessageIcon icon = MessageIcon::None;
        bool question = false;
        bool answer = false;   // for questions: what was answered
    };

    RecordingMessages();
    ~RecordingMessages() override;
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    void Show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override;

    // Answers for the next questions, in order.
    void QueueAnswers(const QList<bool>& answers) { m_answers += answers; }

    const QList<Entry>& Entries() const { return m_entries; }
    // Texts of everything shown or asked, in order.
    QStringList Texts() const;
    // The last entry (an empty one when nothing was shown).
    Entry Last() const { return m_entries.isEmpty() ? Entry{} : m_entries.last(); }
    void Clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QList<bool> m_answers;
    MessageSink* m_previous = nullptr;
};
