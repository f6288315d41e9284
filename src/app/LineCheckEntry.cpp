#include "LineCheckEntry.h"

#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "Recorder.h"

void AddLineCheck(TForm1& mainWindow, ExtraWindows& windows, LineCheck& check,
                  const std::string& port, Recorder* recorder) {
    // The main window emits on the UI thread, where the check and the recorder live: direct
    // calls. Record only puts a copy into the recording's mailbox, with the wiggle test's start
    // or stop that the check has just entered for this cycle.
    QObject::connect(&mainWindow, &TForm1::ValuesShown, &mainWindow,
                     [&check, recorder](const ShownCycle& values) {
                         check.Add(values);
                         if (recorder) {
                             const RecordedCycle& entry = check.Record().Back();
                             recorder->RecordMarked(values, {.wiggleStart = entry.WiggleStart(),
                                                             .wiggleStop = entry.WiggleStop()});
                         }
                     });
    auto window = std::make_unique<LineCheckWindow>(check);
    window->SetLogPort(port);
    if (recorder) {
        window->SetRecorder(recorder);
    }
    windows.Add(std::move(window), QString::fromUtf8(LineCheckMenuText), QKeySequence(Qt::Key_F2),
                ExtraWindows::AtStart::Hidden);
}
