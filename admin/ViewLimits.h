#pragma once
// The daily limit on opening the contact details of customers and landlords, and the
// counting of each opening per operator and day (tables ckkhtj and ckfdtj).
#include <QString>

class SqlDialect;

enum class ContactKind { Customer, Landlord };
enum class ContactViewAnswer { Allowed, Refused };

// Shown in place of the contact text when a view is refused.
inline constexpr const char* kViewRefusedText = "查看超次";

// pz_ckcs of the first row of "select * from config": read the first time it is needed and
// kept for the rest of the run (a missing row or an empty value reads as 0). A failed read
// is not kept, so the next call tries again.
int ViewLimit();
// Forgets the kept limit (tests; a new database).
void ResetViewLimit();
// pz_ckcs as stored now, read afresh (the settings window shows it); 0 without a row.
int StoredViewLimit();

// The statement that finds the operator's row of today in the table of `kind`.
QString ContactViewSql(ContactKind kind, const SqlDialect& dialect, const QString& operatorId);

// Counts one opening of contact details of `kind` by the logged-in operator and answers
// whether it may be shown. The first view of a day is always allowed (it creates the day's
// row); later ones while the day's count is below ViewLimit(). A view is allowed only when
// its count was stored: when the database cannot be read or refuses the write the answer
// is Refused and LastContactViewError() holds the engine's text (empty after a refusal by
// the limit and after an allowed view).
ContactViewAnswer CountContactView(ContactKind kind);
QString LastContactViewError();

// The statistics window's query of the table of `kind` ("Select ck_czy,ck_cs,ck_data from
// ckfdtj " for landlords) and its ordering, newest day first.
QString ViewStatsQuery(ContactKind kind);
inline constexpr const char* kViewStatsOrder = " order by ck_data DESC";
