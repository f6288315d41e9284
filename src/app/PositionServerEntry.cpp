#include "PositionServerEntry.h"

#include "ExtraWindows.h"
#include "Form1.h"
#include "PositionHost.h"
#include "PositionServerWindow.h"

void AddPositionServer(TForm1& mainWindow, ExtraWindows& windows, PositionHost& host) {
    // The main window emits on the UI thread, where the host lives: a direct call, which only
    // copies the cycle into the server's mailbox (or keeps it while the server is off), so no
    // client can hold up the UI thread's port poll.
    QObject::connect(&mainWindow, &TForm1::ValuesShown, &host,
                     [&host](const ShownCycle& v) { host.Publish(v); });
    // No key of its own: the main window's keys stay as they are.
    windows.Add(std::make_unique<PositionServerWindow>(host),
                QString::fromUtf8(PositionServerMenuText), QKeySequence(),
                ExtraWindows::AtStart::Hidden);
}
