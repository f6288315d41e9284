#pragma once

#include "ListenSettings.h"
#include "NetworkAddresses.h"

#include <QList>
#include <functional>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// The controls a server's window starts and stops its server with: where it is to listen (this
// PC only, or one of the PC's addresses on the local network, each shown with its interface),
// the port, Start and Stop. The network only when the user chooses it: until then nothing off
// this PC can reach the server. The widgets are made without a parent and become the window's
// when their layouts are added to it (AddTo), so the window's tab order is that of the layouts.
// UI thread.
class ServerControls {
public:
    // Where the addresses offered for the local network come from.
    using AddressSource = std::function<QList<NetworkAddress>()>;

    // The window owns the button group of the two choices. The addresses are read at once.
    ServerControls(QWidget* window, AddressSource addresses, int defaultPort, bool serverActive);

    // The choice of where to listen and the port, as a form; Start and Stop in a row below it.
    void AddTo(QBoxLayout* layout);

    // Reads the addresses to offer again, keeping the one chosen where it is still offered; the
    // network cannot be chosen while the server is active.
    void ReadAddresses(bool serverActive);
    void SetAddressSource(AddressSource addresses) { addressSource_ = std::move(addresses); }
    // What the choice makes of the listen settings: the chosen address on the network, else the
    // loopback.
    ListenSettings Settings() const;
    bool OnTheNetwork() const;
    // The inputs for where and Start while the server is off; Stop while it runs.
    void EnableInputs(bool enabled);

    QRadioButton* thisPcOnly() const { return thisPcOnly_; }
    QRadioButton* localNetwork() const { return localNetwork_; }
    QComboBox* addressBox() const { return addressBox_; }
    QSpinBox* portBox() const { return portBox_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }

private:
    AddressSource addressSource_;
    QList<NetworkAddress> addresses_;
    QRadioButton* thisPcOnly_;
    QRadioButton* localNetwork_;
    QComboBox* addressBox_;
    QSpinBox* portBox_;
    QPushButton* start_;
    QPushButton* stop_;
};
