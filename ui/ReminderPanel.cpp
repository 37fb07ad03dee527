/*
 * Builds a small fixed-size reminder panel that starts hidden, with a title bar, a 关闭 button that
 * only hides it, a rich-text summary and two 点击查看 buttons. The view buttons' clicks are passed on
 * as the rentalRequested and followUpRequested signals. The summary is set and read through
 * SetSummary and Summary. Both view buttons also start hidden, and nothing in this file shows
 * them.
 */
#include "ui/ReminderPanel.h"

#include <QLabel>
#include <QPushButton>

ReminderPanel::ReminderPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("reminderPanel"));
    setAccessibleName(QStringLiteral("工作提示"));
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral(
        "#reminderPanel { background: #fffdf3; border: 1px solid #d9b25c; border-radius: 4px; }"
        "#reminderTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f8d77f, stop:1 #eebd4a);"
        "  color: #5a3e00; font-weight: bold; padding-left: 6px;"
        "  border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "#reminderPanel QPushButton { padding: 0 4px; }"));

    m_title = new QLabel(QStringLiteral("工作提示"), this);
    m_title->setObjectName(QStringLiteral("reminderTitle"));
    m_title->setGeometry(0, 0, kWidth, 24);

    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setAccessibleName(m_close->text());
    m_close->setGeometry(kWidth - 46, 2, 42, 20);
    m_close->setCursor(Qt::PointingHandCursor);

    m_summary = new QLabel(this);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->resize(166, 56);
    // Wrapping is off so each summary line stays a single line, which keeps the buttons placed
    // against lines one and two.
    m_summary->setWordWrap(false);

    m_rental = new QPushButton(QStringLiteral("点击查看"), this);
    m_rental->setAccessibleName(m_rental->text());
    m_rental->setAccessibleDescription(QStringLiteral("出租到期提示"));
    // Each button stands beside its line of the summary.
    const int summaryTop = 36;
    // The button tops come from the summary's line spacing. With a spacing of 18, the rental
    // button sits at 36 + 9 − 11 = 34, centred on the first line. The follow-up button sits at 36
    // + 18 + 9 − 11 + 2 = 54, centred on the second line.
    const int line = m_summary->fontMetrics().lineSpacing();
    const int buttonHeight = 22;
    m_summary->move(10, summaryTop);
    m_rental->setGeometry(kWidth - 74, summaryTop + line / 2 - buttonHeight / 2, 66, buttonHeight);
    m_rental->hide();

    m_followUp = new QPushButton(QStringLiteral("点击查看"), this);
    m_followUp->setAccessibleName(m_followUp->text());
    m_followUp->setAccessibleDescription(QStringLiteral("跟进提示"));
    m_followUp->setGeometry(kWidth - 74, summaryTop + line + line / 2 - buttonHeight / 2 + 2, 66,
                            buttonHeight);
    m_followUp->hide();

    // Closing only hides the panel, so the same widget can be shown again later.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_rental, &QPushButton::clicked, this, &ReminderPanel::rentalRequested);
    connect(m_followUp, &QPushButton::clicked, this, &ReminderPanel::followUpRequested);

    hide();
}

void ReminderPanel::SetSummary(const QString& richText)
{
    m_summary->setText(richText);
}

QString ReminderPanel::Summary() const
{
    return m_summary->text();
}
