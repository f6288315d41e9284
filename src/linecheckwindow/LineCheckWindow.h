#pragma once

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
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class PositionTrace;
class WigglePanel;

// The "Line check" window: the verdict in plain words at the top, a row per encoder line, a row
// per axis, the positions of the last minute as a trace (an opened log's over the whole log),
// and Reset and Save log. It only shows
// what the line check says; it redraws a few times a second and only while it is shown. All of
// it runs on the UI thread.
class LineCheckWindow : public QWidget {
    Q_OBJECT
public:
    // Once a second: quick enough to read the verdicts and follow the trace, and the painting
    // stays a small cost.
    static constexpr int RedrawMs = 1000;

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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void EnsureBuilt();
    void BuildLayout();
    void BuildVerdict();
    void BuildLineTable();
    void BuildAxisTable();
    QHBoxLayout* BuildControls();
    void ShowVerdict(const LineCheckReport& report);
    void ShowLines(const LineCheckReport& report);
    void ShowAxes(const LineCheckReport& report);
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
    QVBoxLayout* right_ = nullptr;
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
