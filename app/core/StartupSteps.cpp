#include "app/core/StartupSteps.h"

#include "app/core/StartupTasks.h"

void RegisterStartupSteps(StartupTasks& tasks)
{
    // One line per step, e.g.
    //   tasks.Register(StartupTasks::kPruneLog, [] { PruneLog(); });
    // Steps: kLookupLists, kNumberingPrefixes, kPruneLog, kReleaseLapsedHolds, kLoadSettings,
    // kGridAvailable.
    (void)tasks;
}
