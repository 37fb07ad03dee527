/*
 * Builds the search strip from left to right. The date boxes come first, and only when asked for.
 * Then come the query-type drop-down, holding each field's item text with its value as data, the
 * 模糊 check box, the stretching text box and 查询. Both a click and Enter in the text box emit
 * searchRequested. The getters read the widgets as they stand.
 */
#include "ui/widgets/SearchStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QDateEdit* dateBox(const QString& label, const QDate& date, QWidget* parent, QHBoxLayout* layout)
{
    auto* caption = new QLabel(label, parent);
    auto* box = new QDateEdit(date, parent);
    box->setDisplayFormat(SearchStrip::DateFormat());
    box->setCalendarPopup(true);
    box->setAccessibleName(label);
    // The caption is tied to its date box as buddy, and both carry the label text.
    caption->setBuddy(box);
    layout->addWidget(caption);
    layout->addWidget(box);
    return box;
}

}  // namespace

SearchStrip::SearchStrip(const QList<SearchField>& fields, bool withDates, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (withDates) {
        const QDate today = QDate::currentDate();
        start_ = dateBox(QStringLiteral("始日期"), today, this, layout);
        // The end box starts one day after the start box.
        end_ = dateBox(QStringLiteral("止日期"), today.addDays(1), this, layout);
    }
    type_ = new QComboBox(this);
    type_->setAccessibleName(SearchText::TypePlaceholder);
    for (const SearchField& f : fields)
        type_->addItem(f.item, f.value);
    type_->setPlaceholderText(SearchText::TypePlaceholder);
    // Adding the first item selects it, so the index is cleared afterwards to show the placeholder
    // with no type chosen.
    type_->setCurrentIndex(-1);
    fuzzy_ = new QCheckBox(QStringLiteral("模糊"), this);
    fuzzy_->setAccessibleName(QStringLiteral("模糊"));
    text_ = new QLineEdit(this);
    text_->setAccessibleName(QStringLiteral("查询内容"));
    search_ = new QPushButton(QStringLiteral("查询"), this);
    search_->setAccessibleName(QStringLiteral("查询"));
    layout->addWidget(type_);
    layout->addWidget(fuzzy_);
    // Only the text box stretches; the other controls keep their natural width.
    layout->addWidget(text_, 1);
    layout->addWidget(search_);

    connect(search_, &QPushButton::clicked, this, &SearchStrip::searchRequested);
    connect(text_, &QLineEdit::returnPressed, this, &SearchStrip::searchRequested);
}

int SearchStrip::FieldValue() const
{
    // The index is checked first because a missing entry's data would read as 0, which could be
    // mistaken for a real field value.
    return type_->currentIndex() < 0 ? -1 : type_->currentData().toInt();
}

void SearchStrip::SetFieldValue(int value)
{
    // findData answers -1 for a value no entry has, so an unknown value also leaves no type
    // chosen.
    type_->setCurrentIndex(value < 0 ? -1 : type_->findData(value));
}

QString SearchStrip::Text() const
{
    return text_->text();
}

bool SearchStrip::Fuzzy() const
{
    return fuzzy_->isChecked();
}

QDate SearchStrip::Start() const
{
    // A strip built without dates answers a null QDate for both ends.
    return start_ ? start_->date() : QDate();
}

QDate SearchStrip::End() const
{
    return end_ ? end_->date() : QDate();
}
