#include "PositionServerWindow.h"

#include "PositionHost.h"
#include "PositionLimits.h"
#include "PositionServerWording.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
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

PositionServerWindow::PositionServerWindow(PositionHost& host, AddressSource addresses,
                                           QWidget* parent)
    : QWidget(parent), host_(host), addressSource_(std::move(addresses)) {
    setObjectName(QStringLiteral("PositionServerWindow"));
    setWindowTitle(QStringLiteral("Position server"));

    thisPcOnly_ = Named(new QRadioButton(QStringLiteral("This PC only (127.0.0.1)")), "thisPcOnly");
    localNetwork_ =
        Named(new QRadioButton(QStringLiteral("The local network, at:")), "localNetwork");
    auto* where = new QButtonGroup(this);
    where->addButton(thisPcOnly_);
    where->addButton(localNetwork_);
    addressBox_ = Named(new QComboBox, "address");
    connect(localNetwork_, &QRadioButton::toggled, addressBox_, &QComboBox::setEnabled);
    ReadAddresses();
    // The network only when the user chooses it: until then nothing off this PC can reach it.
    thisPcOnly_->setChecked(true);
    addressBox_->setEnabled(false);

    portBox_ = Named(new QSpinBox, "port");
    portBox_->setRange(1, 65535);
    // ASCII digits whatever the user's locale, as tracking programs are given the port.
    portBox_->setLocale(QLocale::c());
    portBox_->setValue(DefaultPositionPort);

    start_ = Named(new QPushButton(QStringLiteral("Start")), "start");
    stop_ = Named(new QPushButton(QStringLiteral("Stop")), "stop");
    stop_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, &PositionServerWindow::Start);
    connect(stop_, &QPushButton::clicked, this, &PositionServerWindow::Stop);

    status_ = Named(new QLabel(QStringLiteral("Off.")), "status");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    clients_ = Named(new QLabel, "clients");
    lastCommand_ = Named(new QLabel(QStringLiteral("Last command received: none")), "lastCommand");
    lastCommand_->setTextFormat(Qt::PlainText);
    who_ = Named(new QLabel, "whoMayRead");
    who_->setWordWrap(true);
    connect(localNetwork_, &QRadioButton::toggled, this, &PositionServerWindow::ShowWhoMayRead);
    ShowWhoMayRead();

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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(clients_);
    layout->addWidget(lastCommand_);
    layout->addWidget(who_);
    layout->addStretch();

    connect(&host_, &PositionHost::Listening, this, &PositionServerWindow::ShowListening);
    connect(&host_, &PositionHost::StartFailed, this, &PositionServerWindow::ShowStartFailed);
    connect(&host_, &PositionHost::Stopped, this, &PositionServerWindow::ShowStopped);
    connect(&host_, &PositionHost::ClientCountChanged, this, &PositionServerWindow::ShowClients);
    connect(&host_, &PositionHost::CommandReceived, this, &PositionServerWindow::ShowCommand);
    ShowClients(host_.Clients());
}

void PositionServerWindow::ReadAddresses() {
    const int index = addressBox_->currentIndex();
    const QString chosen =
        index >= 0 && index < addresses_.size() ? addresses_[index].address.toString() : QString();
    addresses_ = addressSource_ ? addressSource_() : QList<NetworkAddress>();
    addressBox_->clear();
    for (const NetworkAddress& a : addresses_) {
        addressBox_->addItem(QStringLiteral("%1 (%2)").arg(a.address.toString(), a.interfaceName));
        if (a.address.toString() == chosen) {
            addressBox_->setCurrentIndex(addressBox_->count() - 1);
        }
    }
    if (addresses_.isEmpty()) {
        addressBox_->addItem(QStringLiteral("this PC has no network address"));
        thisPcOnly_->setChecked(true);
    }
    localNetwork_->setEnabled(!addresses_.isEmpty() && !host_.Active());
}

void PositionServerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!host_.Active()) {
        ReadAddresses();
    }
}

ListenSettings PositionServerWindow::Settings() const {
    ListenSettings s;
    const int chosen = addressBox_->currentIndex();
    if (localNetwork_->isChecked() && chosen >= 0 && chosen < addresses_.size()) {
        s.address = addresses_[chosen].address;
    } else {
        s.address = QHostAddress(QHostAddress::LocalHost);
    }
    s.port = static_cast<quint16>(portBox_->value());
    return s;
}

void PositionServerWindow::Start() {
    EnableInputs(false);
    status_->setText(QStringLiteral("Starting\u2026"));
    host_.Start(Settings());
}

void PositionServerWindow::Stop() {
    host_.Stop();
    ShowStopped();
}

void PositionServerWindow::closeEvent(QCloseEvent* event) {
    if (host_.Active()) {
        Stop();
    }
    QWidget::closeEvent(event);
}

void PositionServerWindow::ShowListening(const ListenSettings& at) {
    if (!host_.Active()) {
        return; // stopped again before it reported
    }
    // The choice the start was made with (inputs are locked while it runs).
    status_->setText(ListeningText(at, localNetwork_->isChecked()));
    stop_->setEnabled(true);
}

void PositionServerWindow::ShowStartFailed(StartProblem problem, const QString& detail) {
    status_->setText(PositionStartProblemText(problem, Settings(), detail));
    EnableInputs(true);
}

void PositionServerWindow::ShowStopped() {
    if (host_.Active()) {
        return; // a stop that came before a new start
    }
    status_->setText(QStringLiteral("Off."));
    EnableInputs(true);
}

void PositionServerWindow::ShowClients(int clients) {
    clients_->setText(QStringLiteral("Clients connected now: %1").arg(clients));
}

void PositionServerWindow::ShowCommand(const QByteArray& line) {
    lastCommand_->setText(QStringLiteral("Last command received: %1").arg(ShownCommand(line)));
}

void PositionServerWindow::ShowWhoMayRead() {
    who_->setText(WhoMayReadText(localNetwork_->isChecked()));
}

void PositionServerWindow::EnableInputs(bool enabled) {
    thisPcOnly_->setEnabled(enabled);
    localNetwork_->setEnabled(enabled && !addresses_.isEmpty());
    addressBox_->setEnabled(enabled && localNetwork_->isChecked());
    portBox_->setEnabled(enabled);
    start_->setEnabled(enabled);
    stop_->setEnabled(!enabled);
}
