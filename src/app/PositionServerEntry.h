#pragma once

class ExtraWindows;
class PositionHost;
class TForm1;

// The text of the position server's entry in the main window's context menu.
inline constexpr const char* PositionServerMenuText = "Position server\u2026";

// Gives a program its position server: the "Position server" window opens from the main
// window's context menu, and every cycle the main window shows goes to the host, which hands the
// newest to the server's thread without waiting. The host must outlive both windows. UI thread.
void AddPositionServer(TForm1& mainWindow, ExtraWindows& windows, PositionHost& host);
