/*
 * Draws a log's two position traces over time, with marks for jumps and for faults, and lets the
 * user zoom and move along them. Show fills the chart's series once per log, breaking each trace
 * into separate lines so that gaps stay empty. After that only the time axis changes: the buttons,
 * the wheel, dragging and the scroll bar all end in ShowSpan, which keeps the span inside the log
 * and sets the scroll bar to match. The time axis's range is the only record of what is shown;
 * ShownFrom and ShownTo read it back.
 */
#include "LogTrace.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// The scroll bar counts tenths of a second: a week of log stays well inside an int.
constexpr double ScrollUnitsPerSecond = 10;
// One notch of the wheel shows this much of what was shown.
constexpr double ZoomPerNotch = 0.8;

// The live trace's colours (the chart theme's first three), so both read alike.
const QColor AxisColours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53)};
const QColor JumpColour(0xf6, 0xa6, 0x25);

// Ticks at a round number of seconds (1, 2 or 5 times a power of ten), about six across the
// view.
double TickStep(double width) {
    // The width must be above zero for the logarithm. A view of 100 s gives a rough step of 16.7
    // and a power of 10; 10 is too small, so the step is 20.
    const double rough = width / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough) {
            return m * power;
        }
    }
    // Reached when the rough step is more than five powers: 3600 s gives 600 with a power of 100,
    // and so a step of 1000.
    return 10 * power;
}

// Call it after addSeries: the legend has no markers for a series the chart does not hold yet.
void HideFromLegend(QChart* chart, QAbstractSeries* series) {
    for (QLegendMarker* m : chart->legend()->markers(series)) {
        m->setVisible(false);
    }
}

} // namespace

LogTrace::LogTrace(QWidget* parent)
    : QWidget(parent), chart_(new QChart), time_(new QValueAxis), position_(new QValueAxis),
      jumps_(new QScatterSeries), began_(new QScatterSeries), gone_(new QScatterSeries),
      whole_(new QPushButton(QStringLiteral("Whole log"))),
      firstJumpButton_(new QPushButton(QStringLiteral("First jump"))),
      scroll_(new QScrollBar(Qt::Horizontal)) {
    setObjectName(QStringLiteral("logTrace"));
    whole_->setObjectName(QStringLiteral("wholeLog"));
    firstJumpButton_->setObjectName(QStringLiteral("firstJump"));
    scroll_->setObjectName(QStringLiteral("logTraceScroll"));
    time_->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from second 0, not from the view's edge, so they stay on the same round
    // seconds while the view moves.
    time_->setTickAnchor(0);
    time_->setLabelFormat(QStringLiteral("%d"));
    time_->setTitleText(QStringLiteral("seconds since the log's first row"));
    position_->setLabelFormat(QStringLiteral("%d"));
    position_->setTitleText(QStringLiteral("position (steps)"));
    chart_->addAxis(time_, Qt::AlignBottom);
    chart_->addAxis(position_, Qt::AlignLeft);
    const char* names[] = {"Az", "El"};
    // Index 0 is Az and 1 is El, here and in dots_, stretches_ and the trace given to Show. The
    // legend_ series get no points: they only put one name and colour per axis into the legend,
    // since the lines that carry the trace are hidden from it.
    for (std::size_t a = 0; a < 2; ++a) {
        legend_[a] = new QLineSeries;
        legend_[a]->setName(QString::fromLatin1(names[a]));
        chart_->addSeries(legend_[a]);
        legend_[a]->setColor(AxisColours[a]);
        dots_[a] = new QScatterSeries;
        dots_[a]->setMarkerSize(4);
        chart_->addSeries(dots_[a]);
        dots_[a]->setColor(AxisColours[a]);
        dots_[a]->setBorderColor(AxisColours[a]);
    }
    jumps_->setName(QStringLiteral("jump"));
    jumps_->setMarkerSize(9);
    chart_->addSeries(jumps_);
    jumps_->setColor(JumpColour);
    // As in the live trace: where a fault began, and where it was seen gone.
    began_->setName(QStringLiteral("fault began"));
    began_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    began_->setMarkerSize(12);
    chart_->addSeries(began_);
    began_->setColor(QColor(0xc0, 0, 0));
    gone_->setName(QStringLiteral("fault gone"));
    gone_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    gone_->setMarkerSize(10);
    chart_->addSeries(gone_);
    gone_->setColor(QColor(0, 0x90, 0));
    // A series is scaled by the axes it is attached to, so each needs both. Lines made later are
    // attached in StretchLine.
    for (QAbstractSeries* s : chart_->series()) {
        s->attachAxis(time_);
        s->attachAxis(position_);
    }
    HideFromLegend(chart_, dots_[0]);
    HideFromLegend(chart_, dots_[1]);
    chart_->legend()->setAlignment(Qt::AlignRight);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setBackgroundRoundness(0);
    view_ = new QChartView(chart_);
    view_->setRenderHint(QPainter::Antialiasing, false);
    // The view is a scroll area, whose mouse and wheel events arrive at its viewport, so the
    // filter sits there.
    view_->viewport()->installEventFilter(this);
    view_->setToolTip(QStringLiteral("Wheel: zoom in or out. Drag: move along the log."));

    connect(whole_, &QPushButton::clicked, this, &LogTrace::ShowWholeLog);
    connect(firstJumpButton_, &QPushButton::clicked, this, &LogTrace::ShowFirstJump);
    connect(scroll_, &QScrollBar::valueChanged, this, &LogTrace::FollowScrollBar);

    auto* controls = new QHBoxLayout;
    controls->addWidget(whole_);
    controls->addWidget(firstJumpButton_);
    controls->addWidget(scroll_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addLayout(controls);
}

// Replaces all that an earlier log left: the points, the marks, the position range and the span
// shown. The fault moments are in seconds on the same scale as the points.
void LogTrace::Show(const std::array<TraceOverview, 2>& trace, const std::vector<double>& began,
                    const std::vector<double>& gone) {
    seconds_ = 0;
    firstJump_.reset();
    std::int32_t lowest = 0, highest = 0;
    bool any = false;
    QList<QPointF> jumps;
    for (const TraceOverview& t : trace) {
        seconds_ = std::max(seconds_, t.LastSeconds());
        // The earlier of the two axes' first jumps, for the "First jump" button.
        if (t.FirstJump() && (!firstJump_ || *t.FirstJump() < *firstJump_)) {
            firstJump_ = t.FirstJump();
        }
        for (const OverviewPoint& p : t.Points()) {
            // The first point sets both bounds. Otherwise the starting 0 would count as a position
            // and stretch the range of a log that stays far from it.
            lowest = any ? std::min(lowest, p.position) : p.position;
            highest = any ? std::max(highest, p.position) : p.position;
            any = true;
            if (p.jump) {
                jumps.append(QPointF(p.seconds, p.position));
            }
        }
    }
    for (std::size_t a = 0; a < 2; ++a) {
        DrawAxis(a, trace[a].Points());
    }
    jumps_->replace(jumps);
    // A fifth of the span, cut to a multiple of ten and at least 10. Positions from -37 to 203
    // span 240, a fifth is 48, and the step is 40.
    const int step = std::max(10, (highest - lowest) / 5 / 10 * 10);
    // Integer division rounds towards zero, so negative values are rounded down separately: with a
    // step of 40, -37 becomes -40, where plain division would give 0.
    const auto floorTo = [step](std::int32_t v) {
        return v >= 0 ? v / step * step : -((-v + step - 1) / step * step);
    };
    // The extra step keeps the highest point below the top edge: 203 is floored to 200 and the
    // axis ends at 240. A log without points gets 0 to 360.
    position_->setRange(any ? floorTo(lowest) : 0, any ? floorTo(highest) + step : 360);
    for (auto [series, moments] : {std::pair{began_, &began}, std::pair{gone_, &gone}}) {
        QList<QPointF> marks;
        for (const double seconds : *moments) {
            // Fault marks sit along the top edge, so this must come after the position range is
            // set.
            marks.append(QPointF(seconds, position_->max()));
        }
        series->replace(marks);
    }
    firstJumpButton_->setEnabled(firstJump_.has_value());
    ShowWholeLog();
}

// Gives the line at this index, making it if it is the next one. The index may be at most the
// number of lines made so far, which DrawAxis keeps to by counting up from 0. The chart owns the
// lines.
QLineSeries* LogTrace::StretchLine(std::size_t axis, std::size_t index) {
    std::vector<QLineSeries*>& lines = stretches_[axis];
    if (index < lines.size()) {
        return lines[index];
    }
    auto* line = new QLineSeries;
    chart_->addSeries(line);
    line->setColor(AxisColours[axis]);
    line->attachAxis(time_);
    line->attachAxis(position_);
    HideFromLegend(chart_, line);
    lines.push_back(line);
    return line;
}

void LogTrace::DrawAxis(std::size_t axis, const std::vector<OverviewPoint>& points) {
    // A stretch runs from a point to the next one with a gap before it.
    std::size_t used = 0;
    QList<QPointF> dots;
    for (std::size_t begin = 0; begin < points.size();) {
        // Starts one past the beginning: the gap before a stretch's own first point must not end
        // it, and each round moves on by at least one point. With six points and gaps before
        // points 3 and 4, the stretches are 0 to 2, 3 alone, and 4 to 5: two lines and a dot.
        std::size_t end = begin + 1;
        while (end < points.size() && !points[end].gapBefore) {
            ++end;
        }
        QList<QPointF> stretch;
        stretch.reserve(static_cast<qsizetype>(end - begin));
        for (std::size_t i = begin; i < end; ++i) {
            stretch.append(QPointF(points[i].seconds, points[i].position));
        }
        // A line of one point would draw nothing. Once MaximumStretchLines are in use, longer
        // stretches become dots too, which bounds the number of series the chart carries.
        if (stretch.size() == 1 || used == MaximumStretchLines) {
            dots.append(stretch);
        } else {
            StretchLine(axis, used++)->replace(stretch);
        }
        begin = end;
    }
    // Lines of an earlier log beyond this one's stretches are emptied, kept for the next.
    for (std::size_t i = used; i < stretchesUsed_[axis]; ++i) {
        stretches_[axis][i]->clear();
    }
    // Set only after the loop above, which needs the earlier log's count to know which lines to
    // empty.
    stretchesUsed_[axis] = used;
    dots_[axis]->replace(dots);
}

void LogTrace::ShowSpan(double from, double to) {
    // A log shorter than NarrowestSeconds is shown as if it were that long, which also keeps the
    // clamp's bounds in order.
    const double whole = std::max(seconds_, NarrowestSeconds);
    double width = std::clamp(to - from, NarrowestSeconds, whole);
    // At either end of the log the view moves back in rather than shrink: in a log of 1000 s,
    // asking for 950 to 1050 shows 900 to 1000.
    from = std::clamp(from, 0.0, whole - width);
    time_->setTickInterval(TickStep(width));
    time_->setRange(from, from + width);
    UpdateScrollBar();
}

void LogTrace::ShowWholeLog() {
    ShowSpan(0, seconds_);
}

// Centres the jump in the view, except near the log's ends, where ShowSpan moves the span inside.
void LogTrace::ShowFirstJump() {
    if (firstJump_) {
        ShowSpan(*firstJump_ - AroundJumpSeconds / 2, *firstJump_ + AroundJumpSeconds / 2);
    }
}

double LogTrace::ShownFrom() const {
    return time_->min();
}

double LogTrace::ShownTo() const {
    return time_->max();
}

// Leaves out the emptied lines that are only kept for a later log.
std::vector<const QLineSeries*> LogTrace::StretchLines(bool elevation) const {
    const std::size_t a = elevation ? 1 : 0;
    return {stretches_[a].begin(),
            stretches_[a].begin() + static_cast<std::ptrdiff_t>(stretchesUsed_[a])};
}

int LogTrace::Dots(bool elevation) const {
    return static_cast<int>(dots_[elevation ? 1 : 0]->count());
}

int LogTrace::BeganMarks() const {
    return static_cast<int>(began_->count());
}

int LogTrace::GoneMarks() const {
    return static_cast<int>(gone_->count());
}

int LogTrace::JumpMarks() const {
    return static_cast<int>(jumps_->count());
}

void LogTrace::UpdateScrollBar() {
    const double width = ShownTo() - ShownFrom();
    // Without this the changes below would emit valueChanged, and FollowScrollBar would set the
    // view again from a value rounded to tenths of a second.
    const QSignalBlocker quiet(scroll_);
    // The value is the view's left edge, so the range ends one view's width before the log does. A
    // 100 s log showing 30 to 50 gives a range of 0 to 800, a page of 200 and a value of 300. For
    // a log shorter than the view the maximum comes out negative, and Qt then leaves 0 as the only
    // value.
    scroll_->setRange(0, static_cast<int>(std::lround((seconds_ - width) * ScrollUnitsPerSecond)));
    scroll_->setPageStep(static_cast<int>(std::lround(width * ScrollUnitsPerSecond)));
    scroll_->setSingleStep(std::max(1, scroll_->pageStep() / 10));
    scroll_->setValue(static_cast<int>(std::lround(ShownFrom() * ScrollUnitsPerSecond)));
}

// Moves the view and keeps its width: a value of 300 puts the left edge at 30 s.
void LogTrace::FollowScrollBar(int value) {
    const double from = value / ScrollUnitsPerSecond;
    ShowSpan(from, from + ShownTo() - ShownFrom());
}

// Goes from the view through the scene to the chart, then takes the share of the plot's width.
// Beside the plot the nearer edge counts, and a plot without width gives the middle of the view.
double LogTrace::SecondsAt(double viewX) const {
    const QRectF plot = chart_->plotArea();
    const QPointF inChart = chart_->mapFromScene(view_->mapToScene(QPoint(int(viewX), 0)));
    const double share = plot.width() > 0 ? (inChart.x() - plot.left()) / plot.width() : 0.5;
    return ShownFrom() + std::clamp(share, 0.0, 1.0) * (ShownTo() - ShownFrom());
}

// Returning true keeps the event from the chart view; false lets the view handle it as usual.
bool LogTrace::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt counts 120 to a notch; finer wheels and touchpads send less, which gives fractions of
        // a notch and smaller steps.
        const double notches = wheel->angleDelta().y() / 120.0;
        const double from = ShownFrom(), to = ShownTo();
        if (wheel->angleDelta().x() != 0 || wheel->modifiers() & Qt::ShiftModifier) {
            // Sideways: along the log, a tenth of the view per notch.
            const double sideways =
                (wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y()) /
                120.0;
            const double shift = -sideways * (to - from) / 10;
            ShowSpan(from + shift, to + shift);
            return true;
        }
        // Zooms around the time under the pointer, which stays where it is.
        const double at = SecondsAt(wheel->position().x());
        // One notch forward gives 0.8 and one back 1.25. With 0 to 100 shown and the pointer at
        // 25, a notch forward shows 5 to 85, where 25 is still a quarter of the way across.
        const double factor = std::pow(ZoomPerNotch, notches);
        ShowSpan(at - (at - from) * factor, at + (to - at) * factor);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        dragFrom_ = mouse->position().x();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // No drag is under way, so the move is left to the view.
        if (!dragFrom_) {
            return false;
        }
        const double width = ShownTo() - ShownFrom();
        const double plotWidth = std::max(1.0, chart_->plotArea().width());
        // The trace follows the pointer: in a plot 500 pixels wide showing 100 s, a drag of 50 to
        // the right shows 10 s earlier.
        const double shift = -(mouse->position().x() - *dragFrom_) * width / plotWidth;
        // Each move counts from the one before, so after pulling past the log's end the view
        // answers at once when the pointer turns back.
        dragFrom_ = mouse->position().x();
        ShowSpan(ShownFrom() + shift, ShownTo() + shift);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragFrom_.reset();
        return false;
    default:
        return false;
    }
}
