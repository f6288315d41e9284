#pragma once

#include "ListenSettings.h"
#include "NetworkAddresses.h"
#include "ServerControls.h"

#include <QByteArray>
#include <QWidget>
#include <functional>

class PositionHost;
class QLabel;

// The "Position server" window: where the server is to listen (this PC only, or one of the PC's
// addresses on the local network, each shown with its interface), the port, Start and Stop,
// where tracking programs reach it or why it did not start, the clients connected now, the last
// command received, and who may read, worded for the choice made. Closing the window stops the
// server. It only steers the host and shows what the host reports. UI thread.
class PositionServerWindow : public QWidget {
    Q_OBJECT
public:
    // Where the addresses offered for the local network come from: by default this PC's. They
    // are read again each time the window is shown while the server is off.
    using AddressSource = ServerControls::AddressSource;

    explicit PositionServerWindow(PositionHost& host,
                                  AddressSource addresses = NetworkAddressesOfThisPc,
                                  QWidget* parent = nullptr);

    void Start();
    void Stop();

    // Its parts, for tests.
    const ServerControls& controls() const { return controls_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* clientsLabel() const { return clients_; }
    QLabel* lastCommandLabel() const { return lastCommand_; }
    QLabel* whoMayReadLabel() const { return who_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowListening(const ListenSettings& at);
    void ShowStartFailed(StartProblem problem, const QString& detail);
    void ShowStopped();
    void ShowClients(int clients);
    void ShowCommand(const QByteArray& line);
    void ShowWhoMayRead();

    PositionHost& host_;
    ServerControls controls_;
    QLabel* status_;
    QLabel* clients_;
    QLabel* lastCommand_;
    QLabel* who_;
};
