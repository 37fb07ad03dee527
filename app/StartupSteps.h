#pragma once
class StartupTasks;

// Registers the start-up steps of every part of the program, each under its fixed name
// (StartupTasks keeps them in their fixed order whatever the order of the calls here).
void RegisterStartupSteps(StartupTasks& tasks);
