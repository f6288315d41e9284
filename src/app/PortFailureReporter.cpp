#include "PortFailureReporter.h"

#include "LptKomponente.h"

PortFailureReporter::PortFailureReporter(TLptComp& lpt, std::string device, std::string program,
                                         std::ostream& err, ShowWindow show)
    : lpt_(lpt), program_(std::move(program)), err_(err), show_(std::move(show)) {
    report_.device = std::move(device);
    lpt_.SetOnPortFailure([this](const PortFailures& failures) { HandOn(failures); });
}

PortFailureReporter::~PortFailureReporter() {
    lpt_.SetOnPortFailure(nullptr);
}

void PortFailureReporter::HandOn(const PortFailures& f) {
    const PortFailures before = report_.failures;
    const auto now = std::chrono::system_clock::now();
    report_.failures = f;
    const bool newStretch = f.stretches != before.stretches;
    if (newStretch) {
        report_.since = now;
        err_ << FirstFailureLine(program_, report_);
    } else if (f.failing && f.last.error != before.last.error) {
        err_ << ErrorChangeLine(program_, report_);
    }
    if (!f.failing && (before.failing || newStretch)) {
        report_.ended = now;
        err_ << RecoveryLine(program_, report_);
    }
    err_.flush();

    if (newStretch && !window_) {
        window_ = std::make_unique<PortErrorWindow>();
    }
    if (!window_) {
        return;
    }
    window_->Update(report_);
    if (newStretch) {
        if (show_) {
            show_(*window_);
        } else {
            window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
            window_->show();
            window_->raise();
        }
    }
}
