// Inside the test guest: starts the program on the real port exactly as talvenix-test does, and
// closes its window as a user would once three scan cycles have reached the driver. Prints how
// many cycles the driver saw and the last calls on the device, for the guest's checks.

#include "DriverObservingSystem.h"
#include "GuestSupport.h"
#include "Program.h"
#include "RealPortStartup.h"
#include "ScanCycle.h"

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace {

DriverObservingSystem* observed = nullptr;

int CyclesEnded() {
    int cycles = 0;
    for (const DriverEvent& e : observed->Writes()) {
        cycles += e.request == PPWCONTROL && e.value == CloseCycleControl;
    }
    return cycles;
}

// Runs on the UI thread when the program creates its application object, before the window.
void CloseAfterThreeCycles() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (CyclesEnded() >= 3) {
            timer->stop();
            QApplication::closeAllWindows();
        }
    });
    timer->start(20);
}

} // namespace

int main(int, char** argv) {
    RequireTestGuest(argv[0]);
    DriverObservingSystem system;
    observed = &system;
    qAddPreRoutine(CloseAfterThreeCycles);
    const int status =
        RunOnRealPort(system, std::cerr, [&](IoPort& port) { return RunProgram(argv[0], port); });

    std::vector<DriverEvent> calls;
    for (const DriverEvent& e : system.Events()) {
        if (e.request != PPRSTATUS) { // the idle poll's reads, about one a millisecond
            calls.push_back(e);
        }
    }
    std::cout << "scan cycles seen: " << CyclesEnded() << "\nlast calls on the device:\n";
    for (std::size_t i = calls.size() >= 5 ? calls.size() - 5 : 0; i < calls.size(); ++i) {
        std::cout << "  " << calls[i] << "\n";
    }
    return status;
}
