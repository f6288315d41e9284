#include "RigPanel.h"

#include "AxisBox.h"
#include "FaultBox.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

RigPanel::RigPanel(SimulatedRig& rig, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RigPanel"));
    setWindowTitle(QString::fromLatin1(Title));
    setLocale(QLocale::c());
    // The main window's small font, so that the two sit well side by side.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);

    azimuth_ = new AxisBox(rig, RigAxis::Azimuth, this);
    elevation_ = new AxisBox(rig, RigAxis::Elevation, this);
    faults_ = new FaultBox(rig, this);
    auto* axes = new QHBoxLayout;
    axes->addWidget(azimuth_);
    axes->addWidget(elevation_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addWidget(faults_);

    refresh_.setInterval(RefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &RigPanel::Refresh);
}

void RigPanel::Refresh() {
    azimuth_->Refresh();
    elevation_->Refresh();
    faults_->Refresh();
}

void RigPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    refresh_.start();
}

void RigPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refresh_.stop();
}
