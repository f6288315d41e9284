#pragma once

#include "ListenAddresses.h"
#include "RemoteMessage.h"
#include "ServerControls.h"

#include <QWidget>
#include <functional>

class QLabel;
class RemoteHost;

// The "Remote view" window: where the server is to listen (this PC only, or one of the PC's
// addresses on the local network), the port, Start and Stop, the link (with its QR code for a
// network address; a phone cannot use a link to this PC), the viewers connected now and who may
// watch, worded for the choice made. Closing the window stops the server. It only steers
// the host and shows what the host reports. UI thread.
class RemoteViewWindow : public QWidget {
    Q_OBJECT
public:
    // Who may watch, said in the window for the choice of where to listen.
    static constexpr const char* WhoMayWatchOnTheNetwork =
        "Anyone on this network who has this link can watch and start or stop the wiggle test; "
        "nobody can change anything else.";
    static constexpr const char* WhoMayWatchOnThisPc =
        "The link works only on this PC: whoever has it here can watch and start or stop the "
        "wiggle test; nobody can change anything else.";

    // Where the addresses offered for the local network come from: by default this PC's. They
    // are read again each time the window is shown while the server is off.
    using AddressSource = ServerControls::AddressSource;

    explicit RemoteViewWindow(RemoteHost& host, AddressSource addresses = NetworkAddressesOfThisPc,
                              QWidget* parent = nullptr);

    void Start();
    void Stop();
    // Offers these addresses for the local network from now on (read at once while the server
    // is off); for scripts that listen where this PC's interfaces are not (the IPv6 loopback).
    void SetAddressSource(AddressSource addresses);

    // Its parts, for tests.
    const ServerControls& controls() const { return controls_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* linkLabel() const { return link_; }
    QLabel* qrLabel() const { return qr_; }
    QLabel* viewersLabel() const { return viewers_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowListening(const ListeningAt& at);
    void ShowStartFailed(StartProblem problem, const QString& detail);
    void ShowStopped();
    void ShowViewers(int viewers);
    void ShowWhoMayWatch();

    RemoteHost& host_;
    ServerControls controls_;
    QLabel* status_;
    QLabel* link_;
    QLabel* qr_;
    QLabel* viewers_;
    QLabel* who_;
};
