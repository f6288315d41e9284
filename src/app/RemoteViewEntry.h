#pragma once

class ExtraWindows;
class LineCheck;
class RemoteHost;
class TForm1;

// The text of the remote view's entry in the main window's context menu; F4 does the same.
inline constexpr const char* RemoteViewMenuText = "Remote view\u2026";

// How often the page is sent the line check's words while the server runs: as often as the
// line check's window redraws.
inline constexpr int RemoteCheckIntervalMs = 1000;

// Gives a program its remote view: the "Remote view" window opens from the main window's
// context menu or with F4, and while its server runs, the page is sent every cycle the main
// window shows and, once a second, the line check's verdict and line texts. The host and the
// check must outlive both windows. UI thread.
void AddRemoteView(TForm1& mainWindow, ExtraWindows& windows, RemoteHost& host, LineCheck& check);
