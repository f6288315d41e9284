#pragma once

#include <functional>

class ExtraWindows;
class IoPort;
class TForm1;

// Sets the application's title and version. The title is carried as the application name,
// not the display name: on X11 an explicitly set display name is appended to every window's
// caption.
void SetApplicationIdentity();

// Adds a program's windows besides the main window, once the main window exists and before it
// is first shown.
using AddWindows = std::function<void(TForm1& mainWindow, ExtraWindows& windows)>;

// Runs the program on the given port: application title, the scan session, the main window (and
// whatever addWindows adds, then the line check, the remote view and the position server), the
// event loop until the main window has closed; the remote view's and the position server's servers,
// if they run, are stopped and their threads ended before it returns. Returns the process's exit
// status. Call once, from main.
int RunProgram(const char* programPath, IoPort& io, const AddWindows& addWindows = {});
