#pragma once

#include <string>

class ExtraWindows;
class LineCheck;
class Recorder;
class TForm1;

// The text of the line check's entry in the main window's context menu; F2 does the same.
inline constexpr const char* LineCheckMenuText = "Line check\u2026";

// Gives a program its line check: the check records every cycle the main window shows, from
// the start and whether its window is open or not, and the "Line check" window opens from the
// main window's context menu or with F2. With a recorder, every shown cycle goes to it as well,
// and the window's "Record to file…" starts and stops it. `port` names what is read in the logs
// the window saves and in the live check's report, as the recorder's logs do ("/dev/parport0",
// "simulated rig"). The check and the recorder must outlive both windows. UI thread.
void AddLineCheck(TForm1& mainWindow, ExtraWindows& windows, LineCheck& check,
                  const std::string& port, Recorder* recorder = nullptr);
