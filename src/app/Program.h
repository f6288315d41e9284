#pragma once

class IoPort;

// Sets the application's title and version. The title is carried as the application name,
// not the display name: on X11 an explicitly set display name is appended to every window's
// caption.
void SetApplicationIdentity();

// Runs the program on the given port: application title, the main window, the event loop until
// the window has closed. Returns the process's exit status. Call once, from main.
int RunProgram(const char* programPath, IoPort& io);
