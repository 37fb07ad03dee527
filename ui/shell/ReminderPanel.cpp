/*
 * Builds the reminder panel from child widgets placed at fixed positions: a title strip with a
 * close button, a two-line summary label with a button beside each line, and a new-matches label
 * with its own button. Button clicks are passed on as the panel's own signals. The three view
 * buttons and the panel itself start hidden.
 */
#include "ui/shell/ReminderPanel.h"

#include <QLabel>
#include <QPushButton>

ReminderPanel::ReminderPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("reminderPanel"));
    setAccessibleName(QStringLiteral("工作提示"));
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::StyledPanel);
    // These rules find their widgets by the object names "reminderPanel" and "reminderTitle", so
    // those names must stay matched to the rules.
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
    // With kWidth 250 the button runs from x 204 to 246, 4 px in from the right edge, and from y 2
    // to 22 inside the 24 px title strip.
    m_close->setGeometry(kWidth - 46, 2, 42, 20);
    m_close->setCursor(Qt::PointingHandCursor);

    m_summary = new QLabel(this);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setWordWrap(false);

    m_rental = new QPushButton(QStringLiteral("点击查看"), this);
    m_rental->setAccessibleName(m_rental->text());
    m_rental->setAccessibleDescription(QStringLiteral("出租到期提示"));
    m_rental->hide();

    m_followUp = new QPushButton(QStringLiteral("点击查看"), this);
    m_followUp->setAccessibleName(m_followUp->text());
    m_followUp->setAccessibleDescription(QStringLiteral("跟进提示"));
    m_followUp->hide();

    m_newMatches = new QLabel(this);
    m_newMatches->setTextFormat(Qt::RichText);
    m_newMatches->setAccessibleName(QStringLiteral("新匹配"));
    m_newMatch = new QPushButton(QStringLiteral("点击查看"), this);
    m_newMatch->setAccessibleName(m_newMatch->text());
    m_newMatch->setAccessibleDescription(QStringLiteral("新匹配"));
    m_newMatch->hide();

    // Each button stands beside its line of the summary.
    // (a fixed-height line puts its text at the bottom: lift the label to centre it)
    m_summary->setGeometry(10, kSummaryTop - 7, kWidth - 90, 2 * kLineHeight + 4);
    // Rows start at y 32, 62 and 92 (kSummaryTop + n × 30). Each button sits 2 px into its row, is
    // 26 px high, and runs from x 174 to 242.
    m_rental->setGeometry(kWidth - 76, kSummaryTop + 2, 68, kLineHeight - 4);
    m_followUp->setGeometry(kWidth - 76, kSummaryTop + kLineHeight + 2, 68, kLineHeight - 4);

    // The third row ends at y 118, inside the panel's 130 px height.
    m_newMatches->setGeometry(10, kSummaryTop + 2 * kLineHeight, kWidth - 90, kLineHeight - 4);
    m_newMatch->setGeometry(kWidth - 76, kSummaryTop + 2 * kLineHeight + 2, 68, kLineHeight - 4);

    // Closing only hides the panel, so it can be shown again with its contents kept.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_newMatch, &QPushButton::clicked, this, &ReminderPanel::newMatchRequested);
    connect(m_rental, &QPushButton::clicked, this, &ReminderPanel::rentalRequested);
    connect(m_followUp, &QPushButton::clicked, this, &ReminderPanel::followUpRequested);

    hide();
}

void ReminderPanel::SetSummary(const QString& richText)
{
    m_text = richText;
    // Fixed line heights keep each line beside its button; the empty line between the two
    // lines is the buttons' own spacing here, so it is not drawn a second time.
    QString shown = richText;
    // m_text keeps the caller's text unchanged for Summary(). Only the shown copy is changed, so
    // "a<br><br>b" is drawn as "a<br>b" in two 30 px lines.
    shown.replace(QStringLiteral("<br><br>"), QStringLiteral("<br>"));
    m_summary->setText(QStringLiteral("<div style=\"line-height:%1px\">%2</div>").arg(kLineHeight).arg(shown));
}

void ReminderPanel::SetNewMatches(const QString& richText)
{
    m_newMatches->setText(richText);
    // The description is set from the label's own text, so screen readers get exactly what is
    // shown.
    m_newMatches->setAccessibleDescription(m_newMatches->text());
}
