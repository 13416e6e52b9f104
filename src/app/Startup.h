#pragma once

#include "common/Platform.h"

class QApplication;
class TDmFm;
class TProjectMainFm;

// Chinese texts for Qt's own dialogs and a font that has the Chinese characters.
void setUpApplication(QApplication& app);
// After a successful login: the main window and the sixteen views, the rental desk docked at its first show.
// withWindows also shows the splash and progress windows.
TProjectMainFm* createMainWindow(bool withWindows);
// The run ends (the message loop quits) as soon as the main window closes for good.
void endRunWhenMainWindowCloses(TProjectMainFm* main);
// The set database server could not be reached: its reason is shown with 重试 and 退出 until it answers or the
// operator leaves. True once connected.
bool reachServer(TDmFm& dataModule);
// From claiming the database to the end of the message loop. A second run on the same database brings the first
// one's window to the front and ends quietly; when it cannot reach the first it is told the database is in use and
// ends. Either way it opens nothing. With a database server set, several programs run at once and no file is claimed.
// Returns the exit code.
int runSession(QApplication& app);
// The running program's answer to a second start: the main window, and the dialog open over it, come forward.
void bringWindowsToFront();
// The whole run: setUpApplication, then runSession.
int runOrvane(QApplication& app);
