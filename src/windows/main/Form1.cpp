#include "Form1.h"

#include "GrayTables.h"
#include "ScanSession.h"
#include "SerThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

TForm1::TForm1(IoPort& io, ScanTiming timing, QWidget* parent)
    : QWidget(parent), timing_(std::move(timing)) {
    setObjectName(QStringLiteral("Form1"));
    CreateControls();
    LptComp1 = new TLptComp(this, io, timing_.idlePoll, timing_.clock);
    LptComp1->setObjectName(QStringLiteral("LptComp1"));
    ApplyStoredPortSettings();
    ConnectHandlers();
    FormCreate();
}

TForm1::TForm1(ScanSession& session, IoPort& io, ScanTiming timing, QWidget* parent)
    : TForm1(io, std::move(timing), parent) {
    session_ = &session;
    session.SetDisplay([this](const ShownCycle& values) { WerteAnzeigen(values); });
}

TForm1::~TForm1() {
    // The base class destructor moves the focus away from the controls it deletes; by then
    // this is no longer a TForm1 and must not hear of it.
    disconnect(focusConnection_);
    if (session_) {
        session_->SetDisplay({});
    }
    // Normally the close has stopped the worker already; this covers a window destroyed
    // without being closed, and a finished worker whose deferred deletion never ran because
    // the event loop had already ended.
    if (SerThread) {
        SerThread->Terminate();
        SerThread->wait();
        delete SerThread;
    }
}

// The stored settings of the port component, applied in this order when the window is made:
// the data register and then the control register start at 0.
void TForm1::ApplyStoredPortSettings() {
    LptComp1->SetLpt(1);
    LptComp1->SetPause(false);
    LptComp1->SetWriteReg0(0);
    LptComp1->SetWriteReg2(0);
}

void TForm1::FormCreate() {
    EncValues.AzPuls.store(360);
    EncValues.ElPuls.store(360);
    EncValues.AzExcess.store(0);
    EncValues.ElExcess.store(0);
    CheckBoxAzGray->setChecked(true);
    CheckBoxElGray->setChecked(true);
}

void TForm1::FormActivate() {
    if (activatedOnce_) {
        return;
    }
    activatedOnce_ = true;
    // The tables are complete before the worker exists, so it never decodes with empty ones.
    BuildGrayTables();
    SerThread = new TSerThread(*LptComp1, EncValues, ModeFlags, GrayDecTab, timing_.scan,
                               timing_.freshReadStep, timing_.clock);
    connect(SerThread, &TSerThread::GroupLinesTaken, this, &TForm1::SetGroupIndicators,
            Qt::QueuedConnection);
    if (session_) {
        connect(
            SerThread, &TSerThread::CycleFinished, this,
            [session = session_](const ShownCycle& values) { session->HandOut(values); },
            Qt::QueuedConnection);
    } else {
        connect(SerThread, &TSerThread::CycleFinished, this, &TForm1::WerteAnzeigen,
                Qt::QueuedConnection);
    }
    SerThread->Resume();
}

void TForm1::FormClose() {
    if (SerThread) {
        // The worker ends after the cycle it is in, within about 0.27 s. Its hand-overs are
        // queued and never wait for this thread, so waiting here cannot deadlock; nor does its
        // wait for a fresh status read, which this thread no longer polls for: it ends as soon
        // as the worker is asked to stop.
        SerThread->Terminate();
        SerThread->wait();
    }
    LptComp1->SetWriteReg0(0);
    LptComp1->SetWriteReg2(0);
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    }
}

// A window manager that prevents focus stealing may show the new window without activating it
// until it is clicked; the acquisition still starts right after the window is first shown.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        QTimer::singleShot(0, this, &TForm1::FormActivate);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    anchors_.Apply();
}

void TForm1::SetIndicator(int indicator, const QString& text) {
    TLabel* label = nullptr;
    if (indicator >= 0 && indicator < AzimuthLineCount) {
        label = azIndicators_[static_cast<std::size_t>(indicator)];
    } else if (indicator >= ElevationIndicatorBase &&
               indicator < ElevationIndicatorBase + ElevationLineCount) {
        label = elIndicators_[static_cast<std::size_t>(indicator - ElevationIndicatorBase)];
    }
    if (label) {
        label->SetCaption(text);
    }
}

void TForm1::SetGroupIndicators(const TakenLines& lines) {
    for (std::size_t i = 0; i < lines.indicators.size(); ++i) {
        SetIndicator(lines.indicators[i],
                     lines.active[i] ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

void TForm1::WerteAnzeigen(const ShownCycle& v) {
    const auto n = [](auto value) { return QString::number(value); };
    LabelIc1->SetCaption("Az-LB=" + n(v.Groups.AzLB()));
    LabelIc2->SetCaption("Az-MB=" + n(v.Groups.AzMB()));
    LabelIc3->SetCaption("Az-HB=" + n(v.Groups.AzHB()));
    LabelIc4->SetCaption("El-LB=" + n(v.Groups.ElLB()));
    LabelIc5->SetCaption("El-HB=" + n(v.Groups.ElHB()));
    LabelGrayAz->SetCaption(v.Modes.AzGray ? "AzGray=" + n(v.AzGray) : QStringLiteral("AzGray= "));
    LabelGrayEl->SetCaption(v.Modes.ElGray ? "ElGray=" + n(v.ElGray) : QStringLiteral("ElGray= "));
    LabelBinAz->SetCaption("AzBin=" + n(v.AzBin));
    LabelBinEl->SetCaption("ElBin=" + n(v.ElBin));
    const QChar degree(0x00B0);
    Label3->SetCaption(QString::fromLatin1(v.AzDegStr.View()) + degree);
    Label4->SetCaption(QString::fromLatin1(v.ElDegStr.View()) + degree);
    emit ValuesShown(v);
}
