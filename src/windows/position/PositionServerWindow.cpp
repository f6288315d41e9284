/*
 * Lets the user start and stop the position server and shows what it reports. The inputs and
 * buttons belong to controls_, the serving to host_, and this window passes settings from the one
 * to the other. Start locks the inputs until the host reports a failed start or a stop. Since a
 * report can arrive after the user has already acted again, the handlers for listening and
 * stopping first check whether the host is active.
 */
#include "PositionServerWindow.h"

#include "PositionHost.h"
#include "PositionLimits.h"
#include "PositionServerWording.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The host is held by reference and not owned, so it must outlive this window.
PositionServerWindow::PositionServerWindow(PositionHost& host, AddressSource addresses,
                                           QWidget* parent)
    : QWidget(parent), host_(host),
      controls_(this, std::move(addresses), DefaultPositionPort, host.Active()) {
    setObjectName(QStringLiteral("PositionServerWindow"));
    setWindowTitle(QStringLiteral("Position server"));

    connect(controls_.startButton(), &QPushButton::clicked, this, &PositionServerWindow::Start);
    connect(controls_.stopButton(), &QPushButton::clicked, this, &PositionServerWindow::Stop);

    status_ = Named(new QLabel(QStringLiteral("Off.")), "status");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    clients_ = Named(new QLabel, "clients");
    lastCommand_ = Named(new QLabel(QStringLiteral("Last command received: none")), "lastCommand");
    lastCommand_->setTextFormat(Qt::PlainText);
    who_ = Named(new QLabel, "whoMayRead");
    who_->setWordWrap(true);
    // The signal comes when the button is chosen and when it is left, so one connection covers
    // both directions.
    connect(controls_.localNetwork(), &QRadioButton::toggled, this,
            &PositionServerWindow::ShowWhoMayRead);
    // No toggle has been reported yet, so the first text is set by hand.
    ShowWhoMayRead();

    // The labels were made without a parent; adding them to this window's layout makes the window
    // their owner.
    auto* layout = new QVBoxLayout(this);
    controls_.AddTo(layout);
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
    // The signal tells only of later changes, so the present count is fetched once.
    ShowClients(host_.Clients());
}

void PositionServerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!host_.Active()) {
        controls_.ReadAddresses(false);
    }
}

// The inputs and the status are set before the host is called, so that a result reported from
// within Start is not overwritten by "Starting…".
void PositionServerWindow::Start() {
    controls_.EnableInputs(false);
    status_->setText(QStringLiteral("Starting\u2026"));
    host_.Start(controls_.Settings());
}

// The display is updated at once, without waiting for the host's Stopped signal; should that
// follow, it sets the same state again.
void PositionServerWindow::Stop() {
    host_.Stop();
    ShowStopped();
}

// Closing the window ends the serving, while merely hiding it does not come through here.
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
    status_->setText(ListeningText(at, controls_.OnTheNetwork()));
    controls_.stopButton()->setEnabled(true);
}

void PositionServerWindow::ShowStartFailed(StartProblem problem, const QString& detail) {
    // The inputs have been locked since Start, so the settings read here are still the ones that
    // failed.
    status_->setText(PositionStartProblemText(problem, controls_.Settings(), detail));
    controls_.EnableInputs(true);
}

void PositionServerWindow::ShowStopped() {
    // After a quick Stop and Start, the first stop's late report would otherwise show "Off." and
    // unlock the inputs during the new start.
    if (host_.Active()) {
        return; // a stop that came before a new start
    }
    status_->setText(QStringLiteral("Off."));
    controls_.EnableInputs(true);
}

void PositionServerWindow::ShowClients(int clients) {
    clients_->setText(QStringLiteral("Clients connected now: %1").arg(clients));
}

// Each command replaces the one before, and the last stays on view after a stop, since ShowStopped
// leaves this label alone.
void PositionServerWindow::ShowCommand(const QByteArray& line) {
    lastCommand_->setText(QStringLiteral("Last command received: %1").arg(ShownCommand(line)));
}

void PositionServerWindow::ShowWhoMayRead() {
    who_->setText(WhoMayReadText(controls_.OnTheNetwork()));
}
