#include "AxisBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

// The fastest motion the panel offers, in steps per second.
constexpr double MaxPanelSpeed = 10000.0;

// A spin box whose text the user has changed without confirming it yet (Return or leaving it):
// a refresh would throw the typing away.
bool BeingEdited(const QSpinBox* box) {
    return box->hasFocus() && box->cleanText() != QString::number(box->value());
}

bool BeingEdited(const QDoubleSpinBox* box) {
    return box->hasFocus() &&
           box->cleanText() != QString::number(box->value(), 'f', box->decimals());
}

// The refresh runs five times a second. A spin box repaints on every setValue, changed or not,
// and every setMaximum asks its parent's layout to run again, which repaints the whole group
// box: only what differs is set.
template <typename Box> void Show(Box* box, decltype(box->value()) value) {
    if (!BeingEdited(box) && box->value() != value) {
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
}

void ShowRange(QSpinBox* box, int maximum, int value) {
    if (!BeingEdited(box)) {
        const QSignalBlocker quiet(box);
        if (box->maximum() != maximum) {
            box->setMaximum(maximum);
        }
        if (box->value() != value) {
            box->setValue(value);
        }
    }
}

template <typename Box> Box* Named(Box* box, RigAxis axis, const char* name) {
    box->setObjectName((axis == RigAxis::Azimuth ? QStringLiteral("Az") : QStringLiteral("El")) +
                       QLatin1String(name));
    return box;
}

QSpinBox* MakeSpinBox(QWidget* parent, RigAxis axis, const char* name, int minimum, int maximum) {
    auto* box = Named(new QSpinBox(parent), axis, name);
    box->setRange(minimum, maximum);
    box->setKeyboardTracking(false); // a value counts once it is confirmed
    box->setAccelerated(true);
    return box;
}

} // namespace

AxisBox::AxisBox(SimulatedRig& rig, RigAxis axis, QWidget* parent)
    : QGroupBox(parent), rig_(rig), axis_(axis) {
    const bool azimuth = axis == RigAxis::Azimuth;
    setObjectName(azimuth ? QStringLiteral("AzimuthBox") : QStringLiteral("ElevationBox"));
    setTitle(azimuth ? QStringLiteral("Azimuth encoder (15 lines)")
                     : QStringLiteral("Elevation encoder (10 lines)"));
    CreateControls();
    LayOut();
    ConnectControls();
    Refresh();
}

void AxisBox::CreateControls() {
    stepsPerTurn_ =
        MakeSpinBox(this, axis_, "StepsPerTurn", 1, MaxStepsPerTurn(axis_, EncoderCode::Gray));
    code_ = Named(new QComboBox(this), axis_, "Code");
    code_->addItems({QStringLiteral("Gray"), QStringLiteral("BCD")});
    excess_ = MakeSpinBox(this, axis_, "Excess", 0, MaxExcess(axis_));
    excess_->setToolTip(QStringLiteral("A Gray encoder puts out the code of position + excess."));
    symmetricExcess_ = Named(new QPushButton(this), axis_, "SymmetricExcess");
    symmetricExcess_->setToolTip(
        QStringLiteral("(2^k - steps) / 2 for the smallest 2^k >= steps: the codes then sit in "
                       "the middle of 2^k, and the wrap to 0 changes one line only."));
    position_ = MakeSpinBox(this, axis_, "Position", 0, 0);
    positionSlider_ = Named(new QSlider(Qt::Horizontal, this), axis_, "PositionSlider");
    // These two follow the moving rig. Filled with the window's colour they look as before, but a
    // change repaints only them, not the group box behind them, whose style loads its frame's
    // picture anew (with a time-zone lookup) on every paint.
    position_->setAutoFillBackground(true);
    positionSlider_->setAutoFillBackground(true);
    motion_ = Named(new QComboBox(this), axis_, "Motion");
    motion_->addItems(
        {QStringLiteral("stopped"), QStringLiteral("turning"), QStringLiteral("sweeping")});
    speed_ = Named(new QDoubleSpinBox(this), axis_, "Speed");
    speed_->setRange(-MaxPanelSpeed, MaxPanelSpeed);
    speed_->setDecimals(1);
    speed_->setSuffix(QStringLiteral(" steps/s"));
    speed_->setKeyboardTracking(false);
    speed_->setToolTip(QStringLiteral("Turning: signed, positive towards higher positions. "
                                      "Sweeping: the sweep's speed either way."));
    sweepFrom_ = MakeSpinBox(this, axis_, "SweepFrom", 0, 0);
    sweepTo_ = MakeSpinBox(this, axis_, "SweepTo", 0, 0);
}

void AxisBox::LayOut() {
    auto* grid = new QGridLayout(this);
    const auto label = [this](const char* text) { return new QLabel(QLatin1String(text), this); };
    grid->addWidget(label("Steps per turn"), 0, 0);
    grid->addWidget(stepsPerTurn_, 0, 1);
    grid->addWidget(label("Code"), 0, 2);
    grid->addWidget(code_, 0, 3);
    grid->addWidget(label("Excess"), 1, 0);
    grid->addWidget(excess_, 1, 1);
    grid->addWidget(symmetricExcess_, 1, 2, 1, 2);
    grid->addWidget(label("Position"), 2, 0);
    grid->addWidget(position_, 2, 1);
    grid->addWidget(positionSlider_, 2, 2, 1, 2);
    grid->addWidget(label("Motion"), 3, 0);
    grid->addWidget(motion_, 3, 1);
    grid->addWidget(speed_, 3, 2, 1, 2);
    grid->addWidget(label("Sweep between"), 4, 0);
    grid->addWidget(sweepFrom_, 4, 1);
    grid->addWidget(label("and"), 4, 2, Qt::AlignCenter);
    grid->addWidget(sweepTo_, 4, 3);
}

// Every control writes straight to the rig, then the box shows what the rig holds.
void AxisBox::ConnectControls() {
    connect(stepsPerTurn_, &QSpinBox::valueChanged, this, [this](int steps) {
        rig_.SetStepsPerTurn(axis_, steps);
        Refresh();
    });
    connect(code_, &QComboBox::activated, this, [this](int index) {
        rig_.SetCode(axis_, index == 0 ? EncoderCode::Gray : EncoderCode::Bcd);
        Refresh();
    });
    connect(excess_, &QSpinBox::valueChanged, this, [this](int excess) {
        rig_.SetExcess(axis_, excess);
        Refresh();
    });
    connect(symmetricExcess_, &QPushButton::clicked, this, [this] {
        if (const auto excess = SymmetricExcess(rig_.Settings(axis_).stepsPerTurn)) {
            rig_.SetExcess(axis_, *excess);
        }
        Refresh();
    });
    const auto setPosition = [this](int position) {
        rig_.SetPosition(axis_, position);
        Refresh();
    };
    connect(position_, &QSpinBox::valueChanged, this, setPosition);
    connect(positionSlider_, &QSlider::valueChanged, this, setPosition);
    // Each control changes only its own part of the motion: the others may show values up to a
    // refresh old, and a script or test may have set the rig since.
    connect(motion_, &QComboBox::activated, this, [this](int index) {
        ChangeMotion([index](AxisMotion& m) { m.kind = static_cast<MotionKind>(index); });
    });
    connect(speed_, &QDoubleSpinBox::valueChanged, this,
            [this](double speed) { ChangeMotion([speed](AxisMotion& m) { m.speed = speed; }); });
    connect(sweepFrom_, &QSpinBox::valueChanged, this,
            [this](int from) { ChangeMotion([from](AxisMotion& m) { m.sweepFrom = from; }); });
    connect(sweepTo_, &QSpinBox::valueChanged, this,
            [this](int to) { ChangeMotion([to](AxisMotion& m) { m.sweepTo = to; }); });
}

void AxisBox::ChangeMotion(const std::function<void(AxisMotion&)>& change) {
    rig_.ChangeMotion(axis_, change);
    Refresh();
}

void AxisBox::Refresh() {
    const RigAxisSettings s = rig_.Settings(axis_);
    const int position = rig_.Position(axis_);
    const int last = s.stepsPerTurn - 1;
    const bool gray = s.code == EncoderCode::Gray;

    if (!BeingEdited(stepsPerTurn_)) {
        const QSignalBlocker quiet(stepsPerTurn_);
        if (const int most = MaxStepsPerTurn(axis_, s.code); stepsPerTurn_->maximum() != most) {
            stepsPerTurn_->setMaximum(most);
        }
        if (stepsPerTurn_->value() != s.stepsPerTurn) {
            stepsPerTurn_->setValue(s.stepsPerTurn);
        }
    }
    code_->setCurrentIndex(gray ? 0 : 1);
    Show(excess_, s.excess);
    excess_->setEnabled(gray);
    const auto symmetric = SymmetricExcess(s.stepsPerTurn);
    symmetricExcess_->setText(symmetric ? QStringLiteral("Symmetric: %1").arg(*symmetric)
                                        : QStringLiteral("Symmetric: none (odd steps)"));
    symmetricExcess_->setEnabled(gray && symmetric.has_value());

    ShowRange(position_, last, position);
    if (!positionSlider_->isSliderDown()) {
        const QSignalBlocker quiet(positionSlider_);
        positionSlider_->setMaximum(last);
        positionSlider_->setValue(position);
    }

    motion_->setCurrentIndex(static_cast<int>(s.motion.kind));
    Show(speed_, s.motion.speed);
    speed_->setEnabled(s.motion.kind != MotionKind::Stopped);
    ShowRange(sweepFrom_, last, s.motion.sweepFrom);
    ShowRange(sweepTo_, last, s.motion.sweepTo);
    const bool sweeping = s.motion.kind == MotionKind::Sweeping;
    sweepFrom_->setEnabled(sweeping);
    sweepTo_->setEnabled(sweeping);
}
