#pragma once

class ExtraWindows;
class LineCheck;
class TForm1;

// The text of the line check's entry in the main window's context menu; F2 does the same.
inline constexpr const char* LineCheckMenuText = "Line check\u2026";

// Gives a program its line check: the check records every cycle the main window shows, from
// the start and whether its window is open or not, and the "Line check" window opens from the
// main window's context menu or with F2. The check must outlive both windows. UI thread.
void AddLineCheck(TForm1& mainWindow, ExtraWindows& windows, LineCheck& check);
