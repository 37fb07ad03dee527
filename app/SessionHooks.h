#pragma once
class MainWindow;

// Connects the main window's hooks (logged in?, permission?, login, logout) to the operator
// session.
void InstallSessionHooks(MainWindow& window);
