#pragma once

class ExtraWindows;
class ScanSession;

// The text of the line check's entry in the main window's context menu; F2 does the same.
inline constexpr const char* LineCheckMenuText = "Line check\u2026";

// Gives a program the "Line check" window on the session's line check, which records every
// cycle the session hands out, from the start and whether its window is open or not; the window
// opens from the main window's context menu or with F2. With the session's recorder, the
// window's "Record to file…" starts and stops it. The window's saved logs and report name the
// session's port. The session must outlive the window. UI thread.
void AddLineCheck(ExtraWindows& windows, ScanSession& session);
