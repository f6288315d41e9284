#pragma once

#include "TraceOverview.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QScrollBar;
class QValueAxis;

// An opened log's positions over the whole log, from its bounded trace: the mouse wheel zooms
// around the pointer, dragging or the scroll bar moves along the log, "Whole log" shows all of
// it and "First jump" a minute around the log's first jump. Each stretch between two gaps is a
// line of its own, so nothing is drawn across a gap. UI thread.
class LogTrace : public QWidget {
    Q_OBJECT
public:
    // The narrowest view: a few cycles, so a jump stays between two points on screen.
    static constexpr double NarrowestSeconds = 5;
    // What "First jump" shows around it, as the live trace shows the last minute.
    static constexpr double AroundJumpSeconds = 60;
    // Stretches drawn as lines per axis; a log broken more often than this shows the rest of
    // its stretches as dots, never joined. Each line is a chart item of its own.
    static constexpr int MaximumStretchLines = 128;

    explicit LogTrace(QWidget* parent = nullptr);

    // Shows both axes' traces of a log, the whole log in view, with the moments a fault began
    // (`began`) or was seen gone (`gone`) marked along the top, in seconds after its first row.
    void Show(const std::array<TraceOverview, 2>& trace, const std::vector<double>& began = {},
              const std::vector<double>& gone = {});
    // Shows the time from `from` to `to` seconds after the log's first row, kept within the log.
    void ShowSpan(double from, double to);
    void ShowWholeLog();
    // A minute around the log's first jump; nothing when it has none.
    void ShowFirstJump();

    // The earlier of both axes' first jumps, in seconds after the log's first row.
    std::optional<double> FirstJump() const { return firstJump_; }
    double LogSeconds() const { return seconds_; }
    double ShownFrom() const;
    double ShownTo() const;
    // The lines drawn for an axis, one per stretch (a stretch of a single point is a dot).
    std::vector<const QLineSeries*> StretchLines(bool elevation) const;
    int Dots(bool elevation) const;
    int JumpMarks() const;
    int BeganMarks() const;
    int GoneMarks() const;

    QPushButton* wholeLogButton() const { return whole_; }
    QPushButton* firstJumpButton() const { return firstJumpButton_; }
    QScrollBar* scrollBar() const { return scroll_; }
    QChartView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawAxis(std::size_t axis, const std::vector<OverviewPoint>& points);
    QLineSeries* StretchLine(std::size_t axis, std::size_t index);
    void FollowScrollBar(int value);
    void UpdateScrollBar();
    double SecondsAt(double viewX) const;

    QChart* chart_;
    QChartView* view_;
    QValueAxis* time_;
    QValueAxis* position_;
    std::array<QLineSeries*, 2> legend_{}; // empty, they name the colours
    std::array<std::vector<QLineSeries*>, 2> stretches_;
    std::array<std::size_t, 2> stretchesUsed_{};
    std::array<QScatterSeries*, 2> dots_{};
    QScatterSeries* jumps_;
    QScatterSeries* began_;
    QScatterSeries* gone_;
    QPushButton* whole_;
    QPushButton* firstJumpButton_;
    QScrollBar* scroll_;
    double seconds_ = 0;
    std::optional<double> firstJump_;
    std::optional<double> dragFrom_; // the view's x where a drag along the log began
};
