#include "LineCheckEntry.h"

#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheck.h"
#include "LineCheckWindow.h"

void AddLineCheck(TForm1& mainWindow, ExtraWindows& windows, LineCheck& check) {
    // The main window emits on the UI thread, where the check lives: a direct call.
    QObject::connect(&mainWindow, &TForm1::ValuesShown, &mainWindow,
                     [&check](const TShownValues& values) { check.Add(values); });
    windows.Add(std::make_unique<LineCheckWindow>(check), QString::fromUtf8(LineCheckMenuText),
                QKeySequence(Qt::Key_F2), ExtraWindows::AtStart::Hidden);
}
