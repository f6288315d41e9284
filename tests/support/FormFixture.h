#pragma once

#include "EventLoopWait.h"
#include "Form1.h"
#include "LptReset.h"
#include "QtPrinters.h"
#include "RecordingPort.h"
#include "ShortenedScanTime.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A main window on a recording port. The idle poll keeps its real 1 ms; the scan worker's
// waits are 1 ms too (on a clock that moves on by their full length), so a cycle takes a few
// milliseconds.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLptUnit();
        ResetRecord(EncValues);
        SetModes(ModeFlags, false, false, false, false);
        form = std::make_unique<TForm1>(port, Timing());
    }
    void TearDown() override { form.reset(); }

    virtual MilliSleep ScanWait() {
        return [](unsigned) { RealMilliSleep(1); };
    }
    virtual ScanTiming Timing() { return scanTime.Timing(ScanWait()); }

    // Shows the window and waits until it is the active one.
    void ShowActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Moves the focus to a control as a mouse click or shortcut would, and lets it settle.
    static void FocusOn(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    RecordingPort port;
    ShortenedScanTime scanTime;
    std::unique_ptr<TForm1> form;
};
