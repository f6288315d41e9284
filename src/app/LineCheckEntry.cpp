#include "LineCheckEntry.h"

#include "ExtraWindows.h"
#include "LineCheckWindow.h"
#include "ScanSession.h"

void AddLineCheck(ExtraWindows& windows, ScanSession& session) {
    auto window = std::make_unique<LineCheckWindow>(session.Check());
    window->SetLogPort(session.Port());
    if (Recorder* recorder = session.Recording()) {
        window->SetRecorder(recorder);
    }
    windows.Add(std::move(window), QString::fromUtf8(LineCheckMenuText), QKeySequence(Qt::Key_F2),
                ExtraWindows::AtStart::Hidden);
}
