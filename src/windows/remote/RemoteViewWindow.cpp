#include "RemoteViewWindow.h"

#include "QrCode.h"
#include "RemoteHost.h"
#include "StartProblemText.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Pixels per QR module: a link of about 50 characters gives a code a phone reads from a metre.
constexpr int QrModulePixels = 5;

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

RemoteViewWindow::RemoteViewWindow(RemoteHost& host, AddressSource addresses, QWidget* parent)
    : QWidget(parent), host_(host), addressSource_(std::move(addresses)) {
    setObjectName(QStringLiteral("RemoteViewWindow"));
    setWindowTitle(QStringLiteral("Remote view"));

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
    // ASCII digits whatever the user's locale, as the link shows the port.
    portBox_->setLocale(QLocale::c());
    portBox_->setValue(DefaultRemotePort);

    start_ = Named(new QPushButton(QStringLiteral("Start")), "start");
    stop_ = Named(new QPushButton(QStringLiteral("Stop")), "stop");
    stop_->setEnabled(false);
    connect(start_, &QPushButton::clicked, this, &RemoteViewWindow::Start);
    connect(stop_, &QPushButton::clicked, this, &RemoteViewWindow::Stop);

    status_ = Named(new QLabel(QStringLiteral("Off.")), "status");
    status_->setWordWrap(true);
    link_ = Named(new QLabel, "link");
    link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qr_ = Named(new QLabel, "qr");
    qr_->setAlignment(Qt::AlignCenter);
    qr_->setMinimumSize(QrImageOf(QStringLiteral("http://255.255.255.255:65535/"
                                                 "AAAAAAAAAAAAAAAAAAAAAA/"),
                                  QrModulePixels)
                            .size());
    viewers_ = Named(new QLabel, "viewers");
    who_ = Named(new QLabel, "whoMayWatch");
    who_->setWordWrap(true);
    connect(localNetwork_, &QRadioButton::toggled, this, &RemoteViewWindow::ShowWhoMayWatch);
    ShowWhoMayWatch();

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
    layout->addWidget(qr_, 1);
    layout->addWidget(link_);
    layout->addWidget(viewers_);
    layout->addWidget(who_);

    connect(&host_, &RemoteHost::Listening, this, &RemoteViewWindow::ShowListening);
    connect(&host_, &RemoteHost::StartFailed, this, &RemoteViewWindow::ShowStartFailed);
    connect(&host_, &RemoteHost::Stopped, this, &RemoteViewWindow::ShowStopped);
    connect(&host_, &RemoteHost::ViewerCountChanged, this, &RemoteViewWindow::ShowViewers);
    ShowViewers(host_.Viewers());
}

void RemoteViewWindow::ReadAddresses() {
    const QString chosen =
        addressBox_->currentIndex() < addresses_.size() && addressBox_->currentIndex() >= 0
            ? addresses_[addressBox_->currentIndex()].address.toString()
            : QString();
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

void RemoteViewWindow::SetAddressSource(AddressSource addresses) {
    addressSource_ = std::move(addresses);
    if (!host_.Active()) {
        ReadAddresses();
    }
}

void RemoteViewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!host_.Active()) {
        ReadAddresses();
    }
}

ListenSettings RemoteViewWindow::Settings() const {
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

void RemoteViewWindow::Start() {
    EnableInputs(false);
    status_->setText(QStringLiteral("Starting\u2026"));
    host_.Start(Settings());
}

void RemoteViewWindow::Stop() {
    host_.Stop();
    ShowStopped();
}

void RemoteViewWindow::closeEvent(QCloseEvent* event) {
    if (host_.Active()) {
        Stop();
    }
    QWidget::closeEvent(event);
}

void RemoteViewWindow::ShowListening(const ListeningAt& at) {
    if (!host_.Active()) {
        return; // stopped again before it reported
    }
    const QString link = LinkOf(at);
    link_->setText(link);
    // The choice the start was made with (inputs are locked while it runs).
    if (!localNetwork_->isChecked()) {
        status_->setText(QStringLiteral("On: open this link in a browser on this PC."));
        qr_->clear();
    } else {
        status_->setText(QStringLiteral("On: open this link on the phone, or scan the code."));
        // Each module a whole number of the screen's own pixels, so that the code stays sharp
        // on a scaled screen.
        const qreal ratio = devicePixelRatioF();
        QImage code = QrImageOf(link, std::max(1, qRound(QrModulePixels * ratio)));
        code.setDevicePixelRatio(ratio);
        qr_->setPixmap(QPixmap::fromImage(code));
    }
    stop_->setEnabled(true);
}

void RemoteViewWindow::ShowStartFailed(StartProblem problem, const QString& detail) {
    const ListenSettings s = Settings();
    status_->setText(StartProblemText(problem, s.address, s.port, detail));
    EnableInputs(true);
}

void RemoteViewWindow::ShowStopped() {
    if (host_.Active()) {
        return; // a stop that came before a new start
    }
    status_->setText(QStringLiteral("Off."));
    link_->clear();
    qr_->clear();
    EnableInputs(true);
}

void RemoteViewWindow::ShowWhoMayWatch() {
    who_->setText(QString::fromUtf8(localNetwork_->isChecked() ? WhoMayWatchOnTheNetwork
                                                               : WhoMayWatchOnThisPc));
}

void RemoteViewWindow::ShowViewers(int viewers) {
    viewers_->setText(QStringLiteral("Viewers connected now: %1").arg(viewers));
}

void RemoteViewWindow::EnableInputs(bool enabled) {
    thisPcOnly_->setEnabled(enabled);
    localNetwork_->setEnabled(enabled && !addresses_.isEmpty());
    addressBox_->setEnabled(enabled && localNetwork_->isChecked());
    portBox_->setEnabled(enabled);
    start_->setEnabled(enabled);
    stop_->setEnabled(!enabled);
}
