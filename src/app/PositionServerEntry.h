#pragma once

class ExtraWindows;
class ScanSession;

// The text of the position server's entry in the main window's context menu.
inline constexpr const char* PositionServerMenuText = "Position server\u2026";

// Gives a program the "Position server" window on the session's position server host; it opens
// from the main window's context menu. The session hands the host every shown cycle. The session
// must outlive the window. UI thread.
void AddPositionServer(ExtraWindows& windows, ScanSession& session);
