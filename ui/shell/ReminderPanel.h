#pragma once
// The work-reminder panel in the main window's work area: a title "工作提示", a close button,
// a two-line summary and one "点击查看" button per line, and a third line with the new matches
// ("新匹配：n 条") and its own button. Hidden until login fills it.
#include <QFrame>

class QLabel;
class QPushButton;

class ReminderPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 130;

    explicit ReminderPanel(QWidget* parent = nullptr);

    // The two-line summary (rich text).
    void SetSummary(const QString& richText);
    QString Summary() const { return m_text; }
    // The line of the new matches (rich text).
    void SetNewMatches(const QString& richText);
    QLabel* NewMatchLabel() const { return m_newMatches; }
    // "点击查看" of the new matches.
    QPushButton* NewMatchButton() const { return m_newMatch; }

    QLabel* SummaryLabel() const { return m_summary; }
    QPushButton* CloseButton() const { return m_close; }
    // "点击查看" of the first line: rentals whose term has ended.
    QPushButton* RentalButton() const { return m_rental; }
    // "点击查看" of the second line: follow-ups that are due.
    QPushButton* FollowUpButton() const { return m_followUp; }

signals:
    void rentalRequested();
    void followUpRequested();
    void newMatchRequested();

private:
    static constexpr int kSummaryTop = 32;
    static constexpr int kLineHeight = 30;

    QString m_text;
    QLabel* m_title = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_rental = nullptr;
    QPushButton* m_followUp = nullptr;
    QLabel* m_newMatches = nullptr;
    QPushButton* m_newMatch = nullptr;
};
