#pragma once

#include "ExtraWindows.h"
#include "Form1.h"
#include "LptReset.h"
#include "RecordingPort.h"
#include "RigPanel.h"
#include "ScanSession.h"
#include "SimulatedRig.h"
#include "SimulatedRigProgram.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The main window of either program with the windows beside it, made as the programs make them:
// on a scan session (without a recorder) and a recording port (the real-port program) or the
// simulated rig, whose panel's entry then comes first in the main window's menu. A test builds
// it, adds the windows it is about, and shows the main window; the close at the end ends the
// scan before the windows go, and the session goes last. UI thread.
class ProgramWindows {
public:
    // Starts from the state of a fresh process: the port unit, the record, the code flags.
    void Build(bool simulated, ScanTiming timing,
               ExtraWindows::AtStart rigPanel = ExtraWindows::AtStart::Hidden) {
        ResetLptUnit();
        ResetRecord(EncValues);
        SetModes(ModeFlags, false, false, false, false);
        simulated_ = simulated;
        session = std::make_unique<ScanSession>(
            ScanSession::Setup{.port = Io().DeviceName(), .recording = std::nullopt});
        form = std::make_unique<TForm1>(*session, Io(), std::move(timing));
        windows = std::make_unique<ExtraWindows>(*form);
        if (simulated) {
            panel =
                &windows->Add(std::make_unique<RigPanel>(rig), QString::fromUtf8(RigPanelMenuText),
                              QKeySequence(Qt::Key_F3), rigPanel);
        }
    }
    // Shows the windows shown at start, then the main window, and waits until it is active.
    bool Show() {
        windows->ShowStartWindows();
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    void Close() {
        if (form) {
            form->close();
        }
        windows.reset();
        form.reset();
        session.reset();
    }
    IoPort& Io() { return simulated_ ? static_cast<IoPort&>(rig) : static_cast<IoPort&>(port); }
    // The shown top-level window of that name, or null.
    static QWidget* Shown(const QString& objectName) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == objectName && w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }

    RecordingPort port;
    SimulatedRig rig;
    std::unique_ptr<ScanSession> session;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<ExtraWindows> windows;
    QWidget* panel = nullptr; // the rig panel, in the simulated-rig program

private:
    bool simulated_ = false;
};
