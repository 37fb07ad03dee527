/*
 * Builds RecordOutcome values and the shared texts of record actions. It also turns one
 * contact-view count into an outcome, telling a database failure apart from the daily limit.
 */
#include "records/RecordOutcome.h"

RecordOutcome RecordOutcome::Success(const QString& message, const QString& id)
{
    return {Status::Done, message, id};
}

RecordOutcome RecordOutcome::Refusal(const QString& message)
{
    return {Status::Refused, message, {}};
}

RecordOutcome RecordOutcome::Failure(const QString& prefix, const QString& engineText)
{
    // With no engine text, Failure(SaveFailed, "") gives "保存失败：数据库操作失败".
    return {Status::Failed, prefix + (engineText.isEmpty() ? QStringLiteral("数据库操作失败") : engineText), {}};
}

QString RecordText::Gone(const QString& kind, const QString& id)
{
    // Gone("K", "7") gives "K7已不存在".
    return kind + id + QStringLiteral("已不存在");
}

RecordOutcome CountContactViewOutcome(ContactKind kind)
{
    if (CountContactView(kind) == ContactViewAnswer::Allowed)
        return RecordOutcome::Success({});
    // A count that could not be stored is a database failure, not the limit.
    const QString error = LastContactViewError();
    // An empty error means the count was refused by the limit; any error text makes it Failed,
    // with the 保存失败： prefix.
    return error.isEmpty() ? RecordOutcome::Refusal(RecordText::ViewRefused)
                           : RecordOutcome::Failure(RecordText::SaveFailed, error);
}
