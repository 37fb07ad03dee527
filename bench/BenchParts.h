#pragma once
// Pieces the benchmarks share.
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "grid/RecordGridModel.h"

namespace BenchParts {

// Lets the event loop run until the model's count (taken beside the first rows) has arrived;
// false when it did not come within `timeoutMs`.
inline bool WaitForCount(RecordGridModel& model, int timeoutMs = 120000)
{
    if (!model.CountPending())
        return true;
    QEventLoop loop;
    QObject::connect(&model, &RecordGridModel::recordCountKnown, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !model.CountPending();
}

}  // namespace BenchParts
