#pragma once

#include "WindowForms.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <string>

class BackgroundLogSave;
class BackgroundRereading;
class LineCheck;
struct LineCheckReport;
class LogControls;
class LogTrace;
class Recorder;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class PositionTrace;
class WigglePanel;

// The "Line check" window: the verdict in plain words at the top, a row per encoder line, a row
// per axis, the positions of the last minute as a trace (an opened log's over the whole log),
// the wiggle test, and Reset and Save log. It only shows what the line check says; it redraws a
// few times a second and only while it is shown. It lays its parts out for the space it gets:
// side by side where the window is wide enough for them, else as tabs, with the controls below
// in rows. All of it runs on the UI thread.
class LineCheckWindow : public QWidget, public WindowForms {
    Q_OBJECT
public:
    // Once a second: quick enough to read the verdicts and follow the trace, and the painting
    // stays a small cost.
    static constexpr int RedrawMs = 1000;
    // The size it asks for, where the screen has room: its parts side by side.
    static constexpr QSize PreferredSize{1440, 720};

    // The lines, the axes with the trace, and the wiggle test: side by side, or as tabs.
    enum class Arrangement { SideBySide, Tabs };

    explicit LineCheckWindow(LineCheck& check, QWidget* parent = nullptr);
    ~LineCheckWindow() override;

    // Shows the check's state now (the timer does this while the window is shown).
    void Refresh();
    // Starts writing the record to the file as a cycle log on a thread of its own (false while
    // a save runs); the button says "Saving…" meanwhile. A failure is reported in a message
    // box, the record kept.
    bool SaveLogTo(const QString& path);
    BackgroundLogSave* logSave() const { return logSave_; }
    // What the log's header and the live check's report name as the port read.
    void SetLogPort(const std::string& port);
    // Asks for a file and saves the log there.
    void SaveLog();
    void ResetCheck();
    // The recorder of the shown cycles, for "Record to file…"; it must outlive the window.
    void SetRecorder(Recorder* recorder);
    // "Record to file…", "Open log…", "Back to live".
    LogControls* logControls();

    // Its parts, built on first use: a window never opened costs no more than its check.
    QLabel* verdict();
    QTableWidget* lineTable();
    QTableWidget* axisTable();
    QPushButton* resetButton();
    QPushButton* saveButton();
    // Confirmed on Return or when left; the check then reads its record again on a thread of
    // its own, and the note beside it says "re-reading…" until it is done.
    QSpinBox* jumpDivisor();
    QLabel* rereadingNote();
    BackgroundRereading* rereading() const { return rereading_; }
    PositionTrace* trace(); // null until the window is first shown
    // An opened log's trace over the whole log, in the live trace's place while the log shows;
    // null until a log is first shown in the shown window.
    LogTrace* logTrace();
    WigglePanel* wiggle();
    QMessageBox* saveFailure() const { return saveFailure_; }
    int refreshes() const { return refreshes_; }
    // The tabs the parts are in while the window is too narrow for them side by side.
    QTabWidget* tabs();
    Arrangement arrangement() const { return arrangement_; }

    // Side by side, at its preferred size or down to what its parts need in a row; or as tabs,
    // as wide as the lines' table, down to what the tabs and the controls need. Builds the
    // window's parts.
    std::vector<WindowForm> Forms() override;

    // Builds the parts before the window is first shown, so that they are measured as they will
    // be shown.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EnsureBuilt();
    void BuildLayout();
    void BuildVerdict();
    void BuildLineTable();
    void BuildAxisTable();
    void BuildControls();
    void MeasureForms();
    void Arrange(Arrangement arrangement);
    void ArrangeControls(bool inRows);
    Arrangement ArrangementFor(QSize size) const;
    void ShowVerdict(const LineCheckReport& report);
    void ShowLines(const LineCheckReport& report);
    void ShowAxes(const LineCheckReport& report);
    void FitAxisTable();
    void ShowSaved(const QString& path, bool saved, const QString& error);

    void ShowLogOrLive();
    void ShowTraceOfLogOrLive();

    LineCheck& check_;
    Recorder* recorder_ = nullptr;
    LogControls* logControls_ = nullptr;
    bool built_ = false;
    QLabel* verdict_ = nullptr;
    QTableWidget* lines_ = nullptr;
    QTableWidget* axes_ = nullptr;
    PositionTrace* trace_ = nullptr;
    LogTrace* logTrace_ = nullptr;
    QStackedWidget* traces_ = nullptr;
    WigglePanel* wiggle_ = nullptr;
    QWidget* axesPart_ = nullptr; // the axes and the trace below
    QVBoxLayout* right_ = nullptr;
    QSpacerItem* tracePlace_ = nullptr; // holds the trace's place until it is made
    QWidget* sideBySide_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* controls_ = nullptr;
    Arrangement arrangement_ = Arrangement::SideBySide;
    QSize sideBySideMinimum_;
    QSize tabsMinimum_;
    int linesWidth_ = 0; // the lines' table with every column whole
    QLabel* jumpBefore_ = nullptr;
    QLabel* jumpAfter_ = nullptr;
    QSpinBox* jumpDivisor_ = nullptr;
    QLabel* rereadingNote_ = nullptr;
    BackgroundRereading* rereading_;
    BackgroundLogSave* logSave_;
    std::string logPort_;
    QPushButton* reset_ = nullptr;
    QPushButton* save_ = nullptr;
    QTimer* redraw_;
    QPointer<QMessageBox> saveFailure_;
    std::uint64_t shownUpTo_ = ~std::uint64_t{0};
    bool showingFault_ = false;
    QString shownAxisVerdicts_;
    int refreshes_ = 0;
};
