#pragma once
class MainWindow;

// Connects the main window's hooks (logged in?, permission?, login, logout) and the step after
// login (the reminder counts) to the operator session.
void InstallSessionHooks(MainWindow& window);
