#pragma once

class ExtraWindows;
class ScanSession;

// The text of the remote view's entry in the main window's context menu; F4 does the same.
inline constexpr const char* RemoteViewMenuText = "Remote view\u2026";

// Gives a program the "Remote view" window on the session's remote view host; it opens from the
// main window's context menu or with F4. What the page is sent while the server runs is the
// session's to give. The session must outlive the window. UI thread.
void AddRemoteView(ExtraWindows& windows, ScanSession& session);
