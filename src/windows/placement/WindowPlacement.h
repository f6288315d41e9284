#pragma once

#include "WindowForms.h"

#include <QMargins>
#include <QRect>
#include <cstddef>
#include <vector>

// Where our windows open, as plain rectangle arithmetic. All rectangles are in the screen's
// device-independent pixels, so a screen scaled by 2 is the same case as one of half its size.

// The screen as a window about to open finds it.
struct ScreenSpace {
    QRect free;              // the screen's free area: without panels and docks
    QRect mainWindow;        // the main window's frame, whose values stay in sight
    std::vector<QRect> open; // the frames of our other windows shown now
};

struct Placement {
    QRect frame;          // the window's frame, title bar and borders included
    std::size_t form = 0; // which of the window's forms this size holds
};

// Where a window opens: beside the main window, on a side with room for it (right of it, below
// it, left of it or above it), at its preferred size where that fits and else as large as the
// room allows down to its minimum, aligned with the main window's top or left edge. Its forms
// are tried the roomiest first. Of the sides with room, one that takes the window whole comes
// first, then one no other window of ours uses, then the larger, then the first in that order.
// Where no side has room for even the last form's minimum, that form goes where it covers the
// least of the main window. `frame` is the window manager's frame around a window's contents;
// `forms` must not be empty.
Placement PlaceBesideMainWindow(const ScreenSpace& space, const std::vector<WindowForm>& forms,
                                const QMargins& frame);

// Where a window the user placed opens again: as they left it (`frame`), shrunk to the free area
// where it has grown too large for it (not below `minimumFrame`), and moved onto it as far as
// needed.
QRect KeepOnScreen(const QRect& frame, const QRect& free, const QSize& minimumFrame);
