#pragma once
// The steps of one write action on a record, in one transaction on the shared connection:
// tests that refuse it, the row added or changed through a record set (values bound, row found
// by its key), further statements, the log row, and the commit. Each step answers false once
// anything failed or refused, and Outcome() then says what to show; nothing of a refused or
// failed action stays in the database.
//
//     RecordWrite w(RecordText::SaveFailed);
//     if (!w.Begin() || !w.RefuseIfFound(duplicateSql, Text::Duplicate))
//         return w.Outcome();
//     const QString id = w.InsertNumbered("lpxx", "lp_id", RecordKind::Building, setFields);
//     if (id.isEmpty() || !w.Log(LogAction::Add, info))
//         return w.Outcome();
//     return w.Commit(RecordText::Added, id);
#include <QString>
#include <functional>

#include "admin/LookupLists.h"
#include "db/WriteScope.h"
#include "records/RecordOutcome.h"

class Recordset;

class RecordWrite
{
public:
    using Fields = std::function<bool(Recordset&)>;

    // `failurePrefix`: RecordText::SaveFailed or RecordText::DeleteFailed.
    explicit RecordWrite(QString failurePrefix);

    // Connects when needed and opens the transaction (or joins the caller's).
    bool Begin();
    // Refuses with `message` when the query returns a row.
    bool RefuseIfFound(const QString& sql, const QString& message);
    // The same with `values` bound to the query's "?" in order (prepared once per transaction);
    // texts are bound as their quoted form would read (BoundText).
    bool RefuseIfFound(const QString& sql, const QVariantList& values, const QString& message);
    // Adds the row of `table` whose key column `key` is `id`: `fields` sets the other columns.
    // When another workstation stored the same key meanwhile, the action is refused with
    // `takenMessage` (a failure with the engine's text when it is empty).
    bool Insert(const QString& table, const QString& key, const QString& id, const Fields& fields,
                const QString& takenMessage = {});
    // Adds a row under a generated number of `kind` (UniqueRecordNumber) and returns the number
    // used; empty when it failed. A number that another workstation stored in the same second
    // (seen only when the insert meets it) is never a duplicate: the next running suffix is
    // taken and the insert tried again, a bounded number of times.
    QString InsertNumbered(const QString& table, const QString& key, RecordKind kind, const Fields& fields);
    // A new record of a window with "自编": under the number typed for it when there is one
    // (`typedId`; refused with `takenMessage` when another row holds it), otherwise under a
    // generated number as InsertNumbered. Returns the number used; empty when it failed.
    QString InsertNew(const QString& table, const QString& key, RecordKind kind, const QString& typedId,
                      const Fields& fields, const QString& takenMessage);
    // Changes the row of `table` with key `id`; fails with "<what><id>已不存在" when it is gone.
    bool Change(const QString& table, const QString& key, const QString& id, const QString& what,
                const Fields& fields);
    // Deletes the row of `table` with key `id`; fails with "<what><id>已不存在" when it is gone.
    bool Delete(const QString& table, const QString& key, const QString& id, const QString& what);
    // "UPDATE <table> SET <column> = <now> where <key>='<id>'": the change time, by the engine's clock.
    bool StampNow(const QString& table, const QString& column, const QString& key, const QString& id);
    // Runs one INSERT/UPDATE/DELETE.
    bool Execute(const QString& sql);
    // The same with `values` bound to the statement's "?" in order (prepared once per transaction).
    bool ExecuteBound(const QString& sql, const QVariantList& values);
    // Runs one "UPDATE <table> SET … WHERE <condition>" whose condition says the row is still as
    // the action expects it (a hold still open, a listing still on offer); refused with
    // `noneMessage` when it changed no row. When another workstation changed the row first
    // (this one waited for it and lost), the row is read afresh: if it no longer meets the
    // condition the action is refused with `lostMessage` (`noneMessage` when empty), which
    // says what happened; only a row still held after the wait fails as locked.
    bool ExecuteOnRow(const QString& sql, const QString& noneMessage, const QString& lostMessage = {});
    // The same, with the refusal after a lost race told by `explainLoss`, which reads what the
    // other workstation did (called after this transaction ended).
    bool ExecuteOnRow(const QString& sql, const QString& noneMessage, const std::function<QString()>& explainLoss);
    // One row of the operation log.
    bool Log(const QString& action, const QString& info);
    // Records a refusal found by the caller; always false.
    bool Refuse(const QString& message);
    // Records a failure with the engine's text; always false.
    bool Fail(const QString& engineText);
    // Takes over the outcome of another store's action run inside this transaction (it joined
    // it): true when that action was done; otherwise its refusal or failure becomes this
    // action's, and everything is rolled back.
    bool Adopt(const RecordOutcome& outcome);

    // Commits: Success(message, id), or the failure of the commit.
    RecordOutcome Commit(const QString& message, const QString& id = {});
    // The refusal or failure met so far (rolled back when the transaction is this action's).
    RecordOutcome Outcome();

private:
    enum class Attempt { Done, KeyTaken, Failed };

    bool good() const { return !outcome_.has_value(); }
    // One insert; attemptError_ holds the text when it did not succeed.
    Attempt insertRow(const QString& table, const QString& key, const QString& id, const Fields& fields);

    QString prefix_;
    WriteScope scope_;
    std::optional<RecordOutcome> outcome_;
    QString attemptError_;
};

// "SELECT 1 FROM <table> WHERE <condition>" of an "UPDATE <table> SET … WHERE <condition>":
// whether the row is still as the update expects it. Empty for another form.
QString RowConditionQuery(const QString& update);
