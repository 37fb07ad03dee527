#pragma once
// Where start-up time goes, for the start-up benchmark (bench/startup_bench): with the
// environment variable QM58_STARTUP_PROBE set, the program writes to stdout the wall-clock
// moment (milliseconds since the epoch) of each step of its start ("<name> <ms>"), "exposed
// <ms>" once the main window is shown and, once its start-up steps have run too and the event
// loop is free to take input, "ready <ms>"; then it ends. Without the variable nothing happens.
#include <functional>

class QWidget;

namespace StartupProbe {

bool Active();
// Notes the moment a step of the start-up was reached.
void Mark(const char* name);
// Ends the program once `window` has been exposed, `stepsDone` says the start-up steps have
// run, and the event loop has come round once more.
void QuitWhenReady(QWidget* window, std::function<bool()> stepsDone);

}  // namespace StartupProbe
