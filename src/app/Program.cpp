#include "Program.h"

#include "ExtraWindows.h"
#include "Form1.h"
#include "LineCheckEntry.h"
#include "PortFailureReporter.h"
#include "PositionServerEntry.h"
#include "RemoteViewEntry.h"
#include "ScanSession.h"
#include "Version.h"

#include <QApplication>
#include <filesystem>
#include <iostream>

void SetApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("Talvenix-P Test"));
    QApplication::setApplicationVersion(QStringLiteral(TALVENIX_FILE_VERSION));
}

int RunProgram(const char* programPath, IoPort& io, const AddWindows& addWindows) {
    // The program takes no arguments: Qt sees only the program's own name.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programPath), nullptr};
    QApplication app(argc, argv);
    SetApplicationIdentity();

    const std::string program = std::filesystem::path(programPath).filename().string();
    // The product's version is the file version without its fourth number.
    const std::string fileVersion = TALVENIX_FILE_VERSION;
    // Outlives the windows, which are destroyed in reverse order; its destruction stops the
    // servers, writes and syncs what waits for the recording, and ends their threads.
    ScanSession session(
        {.port = io.DeviceName(),
         .recording = Recorder::StandardSetup(
             program + " " + fileVersion.substr(0, fileVersion.rfind('.')), io.DeviceName())});
    TForm1 Form1(session, io);
    ExtraWindows windows(Form1);
    PortFailureReporter portFailures(*Form1.LptComp1, io.Device(), program, std::cerr,
                                     [&windows](QWidget& w) { windows.ShowWithoutActivating(w); });
    if (addWindows) {
        addWindows(Form1, windows);
    }
    AddLineCheck(windows, session);
    AddRemoteView(windows, session);
    AddPositionServer(windows, session);
    // The other windows first: the main window, shown last, is the active one, with the focus
    // on Edit1, also on platforms that activate every window they show.
    windows.ShowStartWindows();
    Form1.show();
    Form1.activateWindow();
    // Only the main window keeps the program running, so closing it ends the loop whatever
    // else is open.
    return QApplication::exec();
}
