#pragma once

#include "CycleOutlets.h"
#include "CycleValues.h"
#include "LineCheck.h"
#include "PositionHost.h"
#include "Recorder.h"
#include "RecordingWorker.h"
#include "RemoteHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// One running scan beneath the windows: the line check with its record of the last 60 minutes
// and the wiggle test's marks, the recorder, the remote view's and the position server's hosts,
// and the hand-out of each shown cycle to them. The main window creates the port component and
// the scan worker, starts the worker on its first activation and stops it when it closes, as it
// always has; the worker's hand-overs come here through the window.
//
// Each shown cycle is handed out once, by HandOut, in this order and in no other place:
//   1. the display: the main window shows it (SetDisplay);
//   2. the line check takes it into its record and the wiggle test, and says which of the
//      wiggle test's start and stop it marked on this cycle;
//   3. the recorder gets it with those marks;
//   4. the remote feed gets it with the wiggle test as it stands with this cycle taken in (sent
//      to the page while the remote view's server runs);
//   5. the position server's host gets it.
// The steps after the line check are given what it made of the cycle; none reads another's
// state afterwards to learn what the cycle was.
//
// Lives on the UI thread for the whole run, and outlives every window given it: the windows
// take the check, the recorder and the hosts from here. Destroying it stops the servers and ends
// their threads, and writes and syncs what waits for the recording.
class ScanSession {
public:
    struct Setup {
        // Names what is read, in the logs the line check's window saves and in the live check's
        // report, as the recorder's logs do ("/dev/parport0", "simulated rig").
        std::string port;
        // None: no recorder (Recording() is null).
        std::optional<RecordingWorker::Setup> recording;
    };

    explicit ScanSession(Setup setup);
    // The same, handing each cycle after the line check to `outlets` instead of the recorder and
    // the hosts. `outlets` must outlive the session.
    ScanSession(Setup setup, CycleOutlets& outlets);
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // The main window's display; an empty one shows nothing.
    void SetDisplay(std::function<void(const ShownCycle&)> display);
    // Hands one shown cycle out, in the order above.
    void HandOut(const ShownCycle& cycle);

    LineCheck& Check() { return check_; }
    const LineCheck& Check() const { return check_; }
    // Null without a recorder.
    Recorder* Recording() { return recorder_.get(); }
    RemoteHost& Remote() { return remote_; }
    PositionHost& Position() { return position_; }
    const std::string& Port() const { return port_; }

private:
    class HostOutlets;

    std::string port_;
    std::function<void(const ShownCycle&)> display_;
    LineCheck check_;
    std::unique_ptr<Recorder> recorder_;
    // Made after the check and gone before it: the remote feed reads the check.
    RemoteHost remote_;
    PositionHost position_;
    std::unique_ptr<HostOutlets> hostOutlets_;
    CycleOutlets& outlets_;
};
