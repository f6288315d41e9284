#pragma once

#include "Anchors.h"
#include "Controls.h"
#include "EncValues.h"
#include "EncoderWiring.h"
#include "IoPort.h"
#include "LptKomponente.h"
#include "MilliSleep.h"
#include "MonotonicClock.h"
#include "ScanCycle.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>

class ScanSession;
class TSerThread;

// The waits the window's parts use: the port poll's 1 ms, the scan worker's settle times and
// the steps of its wait for a fresh status read, and the clock the port component and the worker
// share. Tests replace them to run in virtual time.
struct ScanTiming {
    MilliSleep idlePoll = RealMilliSleep;
    MilliSleep scan = RealMilliSleep;
    MonotonicClock clock = RealMonotonicClock;
    MilliSleep freshReadStep = RealMilliSleep;
};

// The main window: both angles, the settings of each axis, the level of every encoder line and
// the intermediate values of the last cycle. Lives for the whole run and owns its controls and
// the port component. Given a scan session, it is the session's display, and the scan worker's
// hand-overs go to the session, which shows each cycle here first and then hands it on; without
// one, they come straight to WerteAnzeigen. Everything here runs on the UI thread.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Caption =
        " Talvenix-Abs  Test    (Az ...15 Bit - El ...10 Bit Resolution)";
    static constexpr QSize DesignClientSize{438, 228};
    static constexpr QPoint DesignPosition{402, 193};

    explicit TForm1(IoPort& io, ScanTiming timing = {}, QWidget* parent = nullptr);
    // The session must outlive the window.
    TForm1(ScanSession& session, IoPort& io, ScanTiming timing = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The value display: shows one cycle in the labels, then emits ValuesShown. Fed by the
    // scan session as the first step of each hand-over, or straight by the scan worker when the
    // window has no session.
    void WerteAnzeigen(const ShownCycle& values);
    void SetIndicator(int indicator, const QString& text);
    // A group's five indicators, in the order the worker took the lines: "0" for an active
    // (low) line, "1" for an inactive one.
    void SetGroupIndicators(const TakenLines& lines);

    // Window events.
    void FormCreate();
    void FormActivate();
    void FormClose();

    // Setting fields and code boxes.
    void EditKeyPress(QObject* sender, char16_t& key);
    void EditExcessKeyPress(QObject* sender, char16_t& key);
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit4Exit();
    void CheckBoxAzBinClick();
    void CheckBoxAzGrayClick();
    void CheckBoxElBinClick();
    void CheckBoxElGrayClick();

    // Controls, named as in the window definition.
    TLabel *LabelIc3, *LabelIc1, *LabelIc5, *LabelIc4;
    TLabel *LabelGrayAz, *LabelGrayEl, *LabelBinAz, *LabelBinEl, *LabelIc2;
    TLabel *Label5, *Label6, *Label7, *Label8;
    QGroupBox* GroupBox1;
    TLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2;
    TCheckBox *CheckBoxAzBin, *CheckBoxElBin;
    QLineEdit *Edit3, *Edit4;
    QGroupBox *GroupBox2, *GroupBox3, *GroupBox4;
    TCheckBox *CheckBoxAzGray, *CheckBoxElGray;
    TLabel *L0, *L1, *L2, *L3, *L4, *L5, *L6, *L7, *L8, *L9, *L10, *L11, *L12, *L13, *L14;
    TLabel *L50, *L51, *L52, *L53, *L54, *L55, *L56, *L57, *L58, *L59;
    TLabel *Label9, *Label10, *Label11;
    TLptComp* LptComp1;

    // The scan worker started by the first activation; it deletes itself when it ends.
    QPointer<TSerThread> SerThread;

signals:
    // Emitted by WerteAnzeigen once the window shows a cycle, with that cycle's copy, for
    // whoever watches the display. UI thread.
    void ValuesShown(const ShownCycle& values);

protected:
    // The one write of the four code flags the worker reads: each value stored here is what a
    // cycle may decode with. Virtual so that tests can check every value at the moment it is
    // stored.
    virtual void StoreModeFlags(const CodeModes& modes);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void CreateIndicators();
    void ConnectHandlers();
    void ApplyStoredPortSettings();
    void CodeBoxChanged(TCheckBox* box, TCheckBox* partner);
    void MirrorModeFlags();
    void FocusChanged(QWidget* old, QWidget* now);
    void ExitSettingField(QLineEdit* field, std::atomic<std::uint16_t>& setting,
                          const QString& textWhenInvalid);

    ScanSession* session_ = nullptr;
    ScanTiming timing_;
    Anchors anchors_;
    std::array<TLabel*, AzimuthLineCount> azIndicators_{};
    std::array<TLabel*, ElevationLineCount> elIndicators_{};
    QPointer<QWidget> activeControl_;
    QMetaObject::Connection focusConnection_;
    bool activatedOnce_ = false;
    bool shownOnce_ = false;
};
