#include "LineCheckEntry.h"

#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"
#include "Recorder.h"

void AddLineCheck(TForm1& mainWindow, ExtraWindows& windows, LineCheck& check, Recorder* recorder) {
    // The main window emits on the UI thread, where the check lives: a direct call.
    QObject::connect(&mainWindow, &TForm1::ValuesShown, &mainWindow,
                     [&check](const TShownValues& values) { check.Add(values); });
    auto window = std::make_unique<LineCheckWindow>(check);
    if (recorder) {
        // On the UI thread too: Record only puts a copy into the recording's mailbox.
        QObject::connect(&mainWindow, &TForm1::ValuesShown, recorder, &Recorder::Record);
        window->SetRecorder(recorder);
    }
    windows.Add(std::move(window), QString::fromUtf8(LineCheckMenuText), QKeySequence(Qt::Key_F2),
                ExtraWindows::AtStart::Hidden);
}
