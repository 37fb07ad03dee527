#pragma once
// Registers every task window's factory with TaskWindowRegistry under its navigation item
// name (and any other name other windows open it by).
void RegisterTaskWindows();
