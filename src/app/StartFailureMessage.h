#pragma once

#include <functional>
#include <string>

// Whether a message window can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY) and
// Qt is not told to draw offscreen. getenv reads the environment.
bool HasDisplay(const std::function<const char*(const char*)>& getenv);

// Shows text in a message window and returns once it is closed. Makes the application object
// itself, so call it only where none exists, and never with privileges.
void ShowStartFailure(const char* programPath, const std::string& text);
