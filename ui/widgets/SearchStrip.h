#pragma once
// The search strip of the list windows: optional "始日期" / "止日期" date boxes, the query-type
// drop-down (no entry chosen at first, showing "查询类型"), "模糊", the search text and "查询".
// The list builds its SQL from what the strip holds (see grid/SearchSql.h).
#include <QDate>
#include <QList>
#include <QWidget>

#include "grid/SearchSql.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class SearchStrip : public QWidget
{
    Q_OBJECT
public:
    static QString DateFormat() { return QStringLiteral("yyyy年MM月dd日"); }

    // `withDates`: show the date range boxes (start today, end tomorrow).
    SearchStrip(const QList<SearchField>& fields, bool withDates, QWidget* parent = nullptr);

    // Value of the chosen query type; -1 while none is chosen.
    int FieldValue() const;
    // Chooses the entry with this value (-1: none).
    void SetFieldValue(int value);
    QString Text() const;
    bool Fuzzy() const;
    QDate Start() const;
    QDate End() const;

    QDateEdit* StartBox() const { return start_; }
    QDateEdit* EndBox() const { return end_; }
    QComboBox* TypeBox() const { return type_; }
    QCheckBox* FuzzyBox() const { return fuzzy_; }
    QLineEdit* TextBox() const { return text_; }
    QPushButton* SearchButton() const { return search_; }

signals:
    // "查询" clicked (or Enter in the text box).
    void searchRequested();

private:
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    QComboBox* type_;
    QCheckBox* fuzzy_;
    QLineEdit* text_;
    QPushButton* search_;
};
