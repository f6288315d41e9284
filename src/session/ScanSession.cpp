#include "ScanSession.h"

#include "FeedMessages.h"
#include "RemoteFeeding.h"
#include "RemotePage.h"

// The program's outlets: each call only puts a copy into a mailbox (the recording's, the
// remote view server's, the position server's), so no disk, viewer or client can hold up the
// UI thread's port poll.
class ScanSession::HostOutlets : public CycleOutlets {
public:
    HostOutlets(Recorder* recorder, RemoteHost& remote, PositionHost& position)
        : recorder_(recorder), remote_(remote), position_(position) {}

    void Record(const ShownCycle& cycle, const LogMarks& marks) override {
        if (recorder_) {
            recorder_->RecordMarked(cycle, marks);
        }
    }
    // Nothing is made while the server is off. The wiggle test's state goes with every cycle,
    // so that the page flashes at an event within a cycle of it.
    void Feed(const ShownCycle& cycle, const WiggleTest& wiggle) override {
        if (remote_.Active()) {
            remote_.Publish(CycleMessage(cycle));
            remote_.Publish(WiggleMessageOf(wiggle.Findings()));
        }
    }
    // While the server is off, the host keeps only the newest.
    void Locate(const ShownCycle& cycle) override { position_.Publish(cycle); }

private:
    Recorder* recorder_;
    RemoteHost& remote_;
    PositionHost& position_;
};

namespace {

std::unique_ptr<Recorder> RecorderOf(std::optional<RecordingWorker::Setup>& setup) {
    return setup ? std::make_unique<Recorder>(std::move(*setup)) : nullptr;
}

} // namespace

ScanSession::ScanSession(Setup setup)
    : port_(std::move(setup.port)), recorder_(RecorderOf(setup.recording)), remote_(RemotePage()),
      hostOutlets_(std::make_unique<HostOutlets>(recorder_.get(), remote_, position_)),
      outlets_(*hostOutlets_) {
    FeedRemoteView(remote_, check_);
}

ScanSession::ScanSession(Setup setup, CycleOutlets& outlets)
    : port_(std::move(setup.port)), recorder_(RecorderOf(setup.recording)), remote_(RemotePage()),
      outlets_(outlets) {
    FeedRemoteView(remote_, check_);
}

ScanSession::~ScanSession() = default;

void ScanSession::SetDisplay(std::function<void(const ShownCycle&)> display) {
    display_ = std::move(display);
}

void ScanSession::HandOut(const ShownCycle& cycle) {
    if (display_) {
        display_(cycle);
    }
    const LineCheck::WiggleMarks marks = check_.Add(cycle);
    outlets_.Record(cycle, {.wiggleStart = marks.start, .wiggleStop = marks.stop});
    outlets_.Feed(cycle, check_.Wiggle());
    outlets_.Locate(cycle);
}
