#include "PositionServerEntry.h"

#include "ExtraWindows.h"
#include "PositionServerWindow.h"
#include "ScanSession.h"

void AddPositionServer(ExtraWindows& windows, ScanSession& session) {
    // No key of its own: the main window's keys stay as they are.
    windows.Add(std::make_unique<PositionServerWindow>(session.Position()),
                QString::fromUtf8(PositionServerMenuText), QKeySequence(),
                ExtraWindows::AtStart::Hidden);
}
