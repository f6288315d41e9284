/*
 * Makes the widgets that choose where a server listens, and turns their state into listen
 * settings. The constructor creates and fills them, AddTo lays them out, and Settings reads the
 * choice back. Row i of the address box stands for addresses_[i], except when there is no address:
 * the box then holds one row of plain text, which the checks against the size of addresses_ keep
 * from being used as an address. Whether the server runs is not stored here, so the caller passes
 * it in.
 */
#include "ServerControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

ServerControls::ServerControls(QWidget* window, AddressSource addresses, int defaultPort,
                               bool serverActive)
    : addressSource_(std::move(addresses)) {
    thisPcOnly_ = Named(new QRadioButton(QStringLiteral("This PC only (127.0.0.1)")), "thisPcOnly");
    localNetwork_ =
        Named(new QRadioButton(QStringLiteral("The local network, at:")), "localNetwork");
    // Radio buttons exclude each other by themselves only under a common parent. These have none
    // yet, so the group does it.
    auto* where = new QButtonGroup(window);
    where->addButton(thisPcOnly_);
    where->addButton(localNetwork_);
    addressBox_ = Named(new QComboBox, "address");
    QObject::connect(localNetwork_, &QRadioButton::toggled, addressBox_, &QComboBox::setEnabled);
    // Needs both radio buttons and the address box to exist, as it changes all three.
    ReadAddresses(serverActive);
    thisPcOnly_->setChecked(true);
    // The network choice was never checked, so its toggled signal has not fired and the box must
    // be disabled by hand.
    addressBox_->setEnabled(false);

    portBox_ = Named(new QSpinBox, "port");
    // The range comes before the value: a new QSpinBox holds 0 to 99 and would cut a default of
    // 8080 down to 99.
    portBox_->setRange(1, 65535);
    // ASCII digits whatever the user's locale: the port is given to other programs and shown in
    // links.
    portBox_->setLocale(QLocale::c());
    portBox_->setValue(defaultPort);

    start_ = Named(new QPushButton(QStringLiteral("Start")), "start");
    stop_ = Named(new QPushButton(QStringLiteral("Stop")), "stop");
    stop_->setEnabled(false);
}

void ServerControls::AddTo(QBoxLayout* layout) {
    auto* form = new QFormLayout;
    auto* listenOn = new QVBoxLayout;
    listenOn->addWidget(thisPcOnly_);
    auto* network = new QHBoxLayout;
    network->addWidget(localNetwork_);
    network->addWidget(addressBox_, 1);
    listenOn->addLayout(network);
    form->addRow(QStringLiteral("Listen on:"), listenOn);
    form->addRow(QStringLiteral("Port:"), portBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void ServerControls::ReadAddresses(bool serverActive) {
    const int index = addressBox_->currentIndex();
    // The choice is remembered by address, not by row, because the new list may have another order
    // or length.
    const QString chosen =
        index >= 0 && index < addresses_.size() ? addresses_[index].address.toString() : QString();
    addresses_ = addressSource_ ? addressSource_() : QList<NetworkAddress>();
    addressBox_->clear();
    for (const NetworkAddress& a : addresses_) {
        addressBox_->addItem(QStringLiteral("%1 (%2)").arg(a.address.toString(), a.interfaceName));
        // Where the old choice is gone, the box stays on its first row, which Qt selects when an
        // item enters an empty box.
        if (a.address.toString() == chosen) {
            addressBox_->setCurrentIndex(addressBox_->count() - 1);
        }
    }
    if (addresses_.isEmpty()) {
        addressBox_->addItem(QStringLiteral("this PC has no network address"));
        // The group unchecks the network choice in turn, and its toggled signal then disables the
        // address box.
        thisPcOnly_->setChecked(true);
    }
    localNetwork_->setEnabled(!addresses_.isEmpty() && !serverActive);
}

ListenSettings ServerControls::Settings() const {
    ListenSettings s;
    const int chosen = addressBox_->currentIndex();
    // The size check matters while the box shows only its "no network address" row: index 0 is
    // then not below size 0, and the loopback is used.
    if (localNetwork_->isChecked() && chosen >= 0 && chosen < addresses_.size()) {
        s.address = addresses_[chosen].address;
    } else {
        s.address = QHostAddress(QHostAddress::LocalHost);
    }
    s.port = static_cast<quint16>(portBox_->value());
    return s;
}

bool ServerControls::OnTheNetwork() const {
    return localNetwork_->isChecked();
}

void ServerControls::EnableInputs(bool enabled) {
    thisPcOnly_->setEnabled(enabled);
    localNetwork_->setEnabled(enabled && !addresses_.isEmpty());
    // The box follows the network choice even when the inputs come back on, so it stays disabled
    // under "This PC only".
    addressBox_->setEnabled(enabled && localNetwork_->isChecked());
    portBox_->setEnabled(enabled);
    start_->setEnabled(enabled);
    stop_->setEnabled(!enabled);
}
