#pragma once

class IoPort;

// Runs the program on the given port: application title, the main window, the event loop until
// the window has closed. Returns the process's exit status. Call once, from main.
int RunProgram(const char* programPath, IoPort& io);
