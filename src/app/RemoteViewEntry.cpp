#include "RemoteViewEntry.h"

#include "ExtraWindows.h"
#include "RemoteViewWindow.h"
#include "ScanSession.h"

void AddRemoteView(ExtraWindows& windows, ScanSession& session) {
    windows.Add(std::make_unique<RemoteViewWindow>(session.Remote()),
                QString::fromUtf8(RemoteViewMenuText), QKeySequence(Qt::Key_F4),
                ExtraWindows::AtStart::Hidden);
}
