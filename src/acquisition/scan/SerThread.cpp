#include "SerThread.h"

#include <QMetaType>

TSerThread::TSerThread(TLptComp& lpt, TEncValues& values, const TModeFlags& modes,
                       const TGrayTable& grayDecTab, MilliSleep sleep, MilliSleep freshReadStep,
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
    qRegisterMetaType<TShownValues>();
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

void TSerThread::CycleDone(const TShownValues& shown) {
    emit CycleFinished(shown);
}
