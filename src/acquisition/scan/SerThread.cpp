#include "SerThread.h"

#include <QMetaType>

TSerThread::TSerThread(TLptComp& lpt, TEncValues& values, const AtomicCodeModes& modes,
                       const GrayTable& grayDecTab, MilliSleep sleep, MilliSleep freshReadStep,
                       MonotonicClock clock)
    : context_{lpt,
               values,
               modes,
               grayDecTab,
               std::move(sleep),
               *this,
               std::move(clock),
               std::move(freshReadStep),
               [this] { return Terminated(); }} {
    qRegisterMetaType<ShownCycle>();
    qRegisterMetaType<TakenLines>();
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// Worker thread.
void TSerThread::Execute() {
    while (!Terminated()) {
        ScanCycle(context_);
    }
}

void TSerThread::GroupTaken(const TakenLines& lines) {
    emit GroupLinesTaken(lines);
}

void TSerThread::CycleDone(const ShownCycle& shown) {
    emit CycleFinished(shown);
}
