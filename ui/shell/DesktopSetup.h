#pragma once
#include <QString>

#include <future>
// What the program sets up on the desktop before its first window: the font every window is
// laid out for, Qt's own texts in Chinese, and windows that assistive technologies see as
// windows. The program and the tests call PrepareDesktop, so tests see the screens as the
// operator does.

// Reads the system's font configuration (fontconfig) on a thread of its own, before the
// application object exists: it takes milliseconds the application object's own set-up can
// hide. Wait for it before PrepareDesktop, which would otherwise read it a second time.
std::future<void> ReadFontConfigurationAhead();

// Connects to the desktop's session bus (D-Bus) on a thread of its own, once the application
// object exists. The first window's accessibility bridge connects to it on the window thread
// otherwise, which is several milliseconds of round trips with the bus; the connection is
// shared, so the bridge then finds it made. Nothing else changes: without a bus the bridge
// finds none, as before.
std::future<void> ConnectSessionBusAhead();

// All five below, and windows and dialogs centred on the window that opened them
// (CentreNewWindowsOnOpener, ui/widgets/WindowPlacement.h).
void PrepareDesktop();

// The desktop's own style (QProxyStyle over it), except that the picture of the toolbar's
// overflow button is loaded when that button is first shown rather than with every toolbar.
void UseProgramStyle();

// The program's font: WenQuanYi Micro Hei at 9 points, whose Chinese and Latin letters the
// list columns and window sizes are laid out for, unhinted when the font configuration says so
// (its Debian package does). When it is not installed, the default font stays, with any
// installed font that has Chinese glyphs behind it.
void UseProgramFont();

// Whether the system's font configuration hints the glyphs of `family` (fontconfig's
// "hinting"; true when it does not say).
bool FontConfigurationHints(const QString& family);

// Loads Qt's Chinese translations of its own dialogs, buttons and menus ("取消", "文件名",
// the context menu of text boxes), with the few file-type names they lack, and makes Chinese
// (China) the default locale. False when the translations are not installed (Debian package
// qt6-translations-l10n; Qt's texts then stay English).
bool LoadQtChineseTranslations();

// A plain top-level widget (every task window) reports the accessible role Window instead of
// Qt's default Client, so screen readers and UI automation announce and list it as a window.
void InstallWindowAccessibility();

// Starts an operator action at every click and key (DbConnection::StartOperatorAction), so
// the writes one action makes wait for rows another workstation holds 5 s in total.
void BoundWaitsPerOperatorAction();
