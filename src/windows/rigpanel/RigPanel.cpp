#include "RigPanel.h"

#include "AxisBox.h"
#include "FaultBox.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab's page that scrolls up and down where the window is too low for it. It asks for its
// page's whole size (a plain scroll area asks for no more than a few dozen lines) and for its
// page's width at least, so that it never scrolls sideways.
class PageScroller : public QScrollArea {
public:
    // The least height it shrinks to before the window stops shrinking.
    static constexpr int LeastHeight = 160;

    PageScroller() {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override {
        const int page = widget() ? widget()->minimumSizeHint().width() : 0;
        return {page + verticalScrollBar()->sizeHint().width(), LeastHeight};
    }
};

} // namespace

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

    wide_ = new QWidget;
    auto* wide = new QVBoxLayout(wide_);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->addLayout(new QHBoxLayout);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("RigTabs"));
    tabs_->setUsesScrollButtons(false);
    axesPage_ = new QWidget;
    auto* axes = new QVBoxLayout(axesPage_);
    axes->addStretch(1);
    auto* axesScroller = new PageScroller;
    axesScroller->setWidget(axesPage_);
    tabs_->addTab(axesScroller, QStringLiteral("Axes"));
    faultsScroller_ = new PageScroller;
    tabs_->addTab(faultsScroller_, QStringLiteral("Wiring faults"));
    auto* layout = new QVBoxLayout(this);
    // The window's least size is that of its compact arrangement, not of what it shows now.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(wide_);
    layout->addWidget(tabs_);

    // What each arrangement asks for and needs, measured before the window is first shown.
    for (const Arrangement a : {Arrangement::Wide, Arrangement::Compact}) {
        Arrange(a);
        ActivateLayoutsNow(*this);
        const QSize hint = layout->totalSizeHint();
        const QSize least = layout->totalMinimumSize();
        (a == Arrangement::Wide ? wideForm_ : compactForm_) = {hint, least};
    }
    // The window's least size is the compact one's; the wide one needs at least as much.
    wideForm_.minimum = wideForm_.minimum.expandedTo(compactForm_.minimum);
    setMinimumSize(compactForm_.minimum);
    Arrange(Arrangement::Wide);
    resize(wideForm_.preferred);

    refresh_.setInterval(RefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &RigPanel::Refresh);
}

std::vector<WindowForm> RigPanel::Forms() {
    return {wideForm_, compactForm_};
}

// Moves the boxes into the wide arrangement or into the tabs; the one not used is hidden.
void RigPanel::Arrange(Arrangement arrangement) {
    arrangement_ = arrangement;
    const bool compact = arrangement == Arrangement::Compact;
    if (compact) {
        auto* axes = static_cast<QVBoxLayout*>(axesPage_->layout());
        axes->insertWidget(0, azimuth_);
        axes->insertWidget(1, elevation_);
        faultsScroller_->setWidget(faults_);
    } else {
        faultsScroller_->takeWidget();
        auto* wide = static_cast<QVBoxLayout*>(wide_->layout());
        auto* axes = static_cast<QHBoxLayout*>(wide->itemAt(0)->layout());
        axes->addWidget(azimuth_);
        axes->addWidget(elevation_);
        wide->addWidget(faults_);
    }
    for (QWidget* box : {static_cast<QWidget*>(azimuth_), static_cast<QWidget*>(elevation_),
                         static_cast<QWidget*>(faults_)}) {
        box->show();
    }
    // The tab names the faults' box.
    faults_->setTitle(compact ? QString() : QStringLiteral("Wiring faults"));
    faults_->SetCompact(compact);
    wide_->setVisible(!compact);
    tabs_->setVisible(compact);
}

void RigPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize& wide = wideForm_.minimum;
    const Arrangement fitting = width() >= wide.width() && height() >= wide.height()
                                    ? Arrangement::Wide
                                    : Arrangement::Compact;
    if (fitting != arrangement_) {
        Arrange(fitting);
    }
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
