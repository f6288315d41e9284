/*
 * Turns clicks into calls on the host and the host's signals into texts, a link and a QR code.
 * Start locks the inputs and hands their settings to the host; the outcome comes back through
 * ShowListening or ShowStartFailed. A stop unlocks the inputs again. Because a signal may arrive
 * after the user has already stopped or restarted, ShowListening and ShowStopped first ask the
 * host whether it is active.
 */
#include "RemoteViewWindow.h"

#include "QrCode.h"
#include "RemoteHost.h"
#include "StartProblemText.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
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

// The window keeps only a reference, so the host must outlive it. The controls are told at
// construction whether the server already runs.
RemoteViewWindow::RemoteViewWindow(RemoteHost& host, AddressSource addresses, QWidget* parent)
    : QWidget(parent), host_(host),
      controls_(this, std::move(addresses), DefaultRemotePort, host.Active()) {
    setObjectName(QStringLiteral("RemoteViewWindow"));
    setWindowTitle(QStringLiteral("Remote view"));

    connect(controls_.startButton(), &QPushButton::clicked, this, &RemoteViewWindow::Start);
    connect(controls_.stopButton(), &QPushButton::clicked, this, &RemoteViewWindow::Stop);

    status_ = Named(new QLabel(QStringLiteral("Off.")), "status");
    status_->setWordWrap(true);
    link_ = Named(new QLabel, "link");
    link_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qr_ = Named(new QLabel, "qr");
    qr_->setAlignment(Qt::AlignCenter);
    // Reserves the room of a code for an IPv4 link with the longest address and port, so that the
    // layout need not grow when such a code appears.
    qr_->setMinimumSize(QrImageOf(QStringLiteral("http://255.255.255.255:65535/"
                                                 "AAAAAAAAAAAAAAAAAAAAAA/"),
                                  QrModulePixels)
                            .size());
    viewers_ = Named(new QLabel, "viewers");
    who_ = Named(new QLabel, "whoMayWatch");
    who_->setWordWrap(true);
    connect(controls_.localNetwork(), &QRadioButton::toggled, this,
            &RemoteViewWindow::ShowWhoMayWatch);
    // The radio button signals only a change, so the text for the initial choice has to be set
    // here.
    ShowWhoMayWatch();

    auto* layout = new QVBoxLayout(this);
    controls_.AddTo(layout);
    layout->addWidget(status_);
    layout->addWidget(qr_, 1);
    layout->addWidget(link_);
    layout->addWidget(viewers_);
    layout->addWidget(who_);

    connect(&host_, &RemoteHost::Listening, this, &RemoteViewWindow::ShowListening);
    connect(&host_, &RemoteHost::StartFailed, this, &RemoteViewWindow::ShowStartFailed);
    connect(&host_, &RemoteHost::Stopped, this, &RemoteViewWindow::ShowStopped);
    connect(&host_, &RemoteHost::ViewerCountChanged, this, &RemoteViewWindow::ShowViewers);
    // Viewers may have connected before this window existed, and the signal reports only later
    // changes.
    ShowViewers(host_.Viewers());
}

void RemoteViewWindow::SetAddressSource(AddressSource addresses) {
    controls_.SetAddressSource(std::move(addresses));
    if (!host_.Active()) {
        controls_.ReadAddresses(false);
    }
}

void RemoteViewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!host_.Active()) {
        controls_.ReadAddresses(false);
    }
}

void RemoteViewWindow::Start() {
    // Locked before the host is asked, so that the controls still hold the settings of this start
    // when ShowListening or ShowStartFailed reads them.
    controls_.EnableInputs(false);
    status_->setText(QStringLiteral("Starting\u2026"));
    host_.Start(controls_.Settings());
}

void RemoteViewWindow::Stop() {
    host_.Stop();
    // Updates the window at once, without waiting for the host's Stopped signal. When that signal
    // comes too, ShowStopped merely sets the same state again.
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
    if (!controls_.OnTheNetwork()) {
        status_->setText(QStringLiteral("On: open this link in a browser on this PC."));
        qr_->clear();
    } else {
        status_->setText(QStringLiteral("On: open this link on the phone, or scan the code."));
        // Each module a whole number of the screen's own pixels, so that the code stays sharp
        // on a scaled screen.
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 1.5 a module would be 7.5 pixels and is rounded to 8; the ratio set on the
        // image then makes it about 5.3 units wide in the window.
        QImage code = QrImageOf(link, std::max(1, qRound(QrModulePixels * ratio)));
        code.setDevicePixelRatio(ratio);
        qr_->setPixmap(QPixmap::fromImage(code));
    }
    controls_.stopButton()->setEnabled(true);
}

void RemoteViewWindow::ShowStartFailed(StartProblem problem, const QString& detail) {
    // Read before the inputs are unlocked, so the message names the address and port that were
    // asked for.
    const ListenSettings s = controls_.Settings();
    status_->setText(StartProblemText(problem, s.address, s.port, detail));
    controls_.EnableInputs(true);
}

void RemoteViewWindow::ShowStopped() {
    // Without this test, a late Stopped signal would wipe the link and unlock the inputs of a
    // server that is running again.
    if (host_.Active()) {
        return; // a stop that came before a new start
    }
    status_->setText(QStringLiteral("Off."));
    link_->clear();
    qr_->clear();
    controls_.EnableInputs(true);
}

void RemoteViewWindow::ShowWhoMayWatch() {
    who_->setText(QString::fromUtf8(controls_.OnTheNetwork() ? WhoMayWatchOnTheNetwork
                                                             : WhoMayWatchOnThisPc));
}

void RemoteViewWindow::ShowViewers(int viewers) {
    viewers_->setText(QStringLiteral("Viewers connected now: %1").arg(viewers));
}
