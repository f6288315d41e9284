/*
 * Lets the user put wiring faults into the simulated rig and shows the ones it holds. A choice is
 * written to the rig at once, and Refresh then reads all faults back, so the rig and not the
 * controls has the last word. The widgets are created once; SetCompact only arranges them anew,
 * wide or in blocks. Lines, their labels and their choosers share one index, the line's place in
 * RigLines().
 */
#include "FaultBox.h"

#include "FaultChoices.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Wide enough for "stuck inactive" (counted in wide characters).
constexpr int ChooserWidthInCharacters = 9;

// Rows from the top: the group's highest line (pin 11) down to its lowest (pin 15), as the
// scan cycle takes them.
constexpr int GroupBitOfRow(int row) {
    // Row 0 gives bit 4 and row 4 gives bit 0.
    return 4 - row;
}

void MarkFaulty(QLabel* name, bool faulty) {
    // The bold font doubles as the record of what is shown, so a refresh that changes nothing does
    // not set the font and palette again.
    if (name->font().bold() == faulty) {
        return;
    }
    if (faulty) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        QPalette red = name->palette();
        red.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
        name->setPalette(red);
    } else {
        // A default font or palette sets nothing of its own, so the label inherits both again and
        // follows later changes of the panel.
        name->setFont(QFont());       // as the panel's
        name->setPalette(QPalette()); // as the panel's
    }
}

} // namespace

FaultBox::FaultBox(SimulatedRig& rig, QWidget* parent) : QGroupBox(parent), rig_(rig) {
    setObjectName(QStringLiteral("FaultBox"));
    setTitle(QStringLiteral("Wiring faults"));
    CreateGroupAndPinLabels();
    CreateLineChoosers();
    CreateMultiplexerControls();
    // The widgets must all exist by now, since this call places them. Refresh comes last, to fill
    // them from the rig.
    SetCompact(false);
    ConnectMultiplexerControls();
    Refresh();
}

void FaultBox::CreateGroupAndPinLabels() {
    for (std::size_t g = 0; g < MultiplexerGroups.size(); ++g) {
        groupNames_[g] = new QLabel(QLatin1String(MultiplexerGroups[g].name), this);
        groupNames_[g]->setAlignment(Qt::AlignCenter);
    }
    // Each compact block has its own column of pin labels with the same five pins; the wide layout
    // shows only the first set.
    for (auto& block : pinNames_) {
        for (std::size_t row = 0; row < block.size(); ++row) {
            const int pin =
                GroupPins[static_cast<std::size_t>(GroupBitOfRow(static_cast<int>(row)))];
            block[row] = new QLabel(QStringLiteral("pin %1").arg(pin), this);
        }
    }
}

// A label and a chooser of faults for each line; a choice goes to the rig at once.
void FaultBox::CreateLineChoosers() {
    for (std::size_t i = 0; i < RigLines().size(); ++i) {
        const RigLine& line = RigLines()[i];
        const QString name = QLatin1String(line.name);
        auto* label = new QLabel(name, this);
        label->setObjectName(QStringLiteral("Line") + name);
        label->setToolTip(QStringLiteral("%1: %2 bit %3, group %4, pin %5")
                              .arg(name, line.axis == RigAxis::Azimuth
                                             ? QStringLiteral("azimuth")
                                             : QStringLiteral("elevation"))
                              .arg(line.bit)
                              .arg(QLatin1String(MultiplexerGroups[line.group].name))
                              .arg(line.pin));
        auto* chooser = new QComboBox(this);
        chooser->setObjectName(QStringLiteral("Fault") + name);
        // An entry's index in the chooser is its index in this list. The handler below and Refresh
        // both fetch the list again, so it must come out the same, in the same order, for a given
        // indicator.
        const std::vector<LineFault> choices = LineFaultChoices(line.indicator);
        for (const LineFault& fault : choices) {
            chooser->addItem(LineFaultText(fault));
            chooser->setItemData(chooser->count() - 1, LineFaultExplanation(fault),
                                 Qt::ToolTipRole);
        }
        // Narrow in the grid, with a list wide enough to read.
        chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        chooser->setMinimumContentsLength(ChooserWidthInCharacters);
        // As wide as the widest entry and 24 pixels more, whatever the width of the closed box.
        chooser->view()->setMinimumWidth(chooser->view()->sizeHintForColumn(0) + 24);
        lineNames_[i] = label;
        lineFaults_[i] = chooser;
        // QComboBox::activated comes only from the user's choice, so Refresh can set the index
        // without writing back to the rig. The indicator is copied because the handler runs long
        // after this loop.
        connect(chooser, &QComboBox::activated, this, [this, indicator = line.indicator](int c) {
            rig_.SetLineFault(indicator, LineFaultChoices(indicator)[static_cast<std::size_t>(c)]);
            Refresh();
        });
    }
}

void FaultBox::CreateMultiplexerControls() {
    unplugged_ = new QCheckBox(QStringLiteral("Multiplexer unplugged"), this);
    unplugged_->setObjectName(QStringLiteral("Unplugged"));
    unplugged_->setToolTip(QStringLiteral("No group is routed: every encoder line reads high."));
    selectLine_ = new QComboBox(this);
    selectLine_->setObjectName(QStringLiteral("SelectLine"));
    selectLine_->setToolTip(
        QStringLiteral("A broken select line: the multiplexer sees that control bit at one "
                       "level, and routes, latches and releases by what it sees."));
    // Entries keep the order of SelectLineChoices(), which SetMultiplexerFromControls relies on to
    // turn the index back into a fault.
    for (const MultiplexerFaults& choice : SelectLineChoices()) {
        selectLine_->addItem(SelectLineText(choice));
    }
    latchBroken_ = new QCheckBox(QStringLiteral("Latch broken"), this);
    latchBroken_->setObjectName(QStringLiteral("LatchBroken"));
    latchBroken_->setToolTip(
        QStringLiteral("Select value 3 latches nothing: each group shows the encoder as it "
                       "stands when it is read."));
    portReadsFail_ = new QCheckBox(QStringLiteral("Port reads fail"), this);
    portReadsFail_->setObjectName(QStringLiteral("PortReadsFail"));
    portReadsFail_->setToolTip(
        QStringLiteral("Every read of the port fails, as when the card is removed or its driver "
                       "unloaded: the program says so and shows no position."));
    clearAll_ = new QPushButton(QStringLiteral("Clear all faults"), this);
    clearAll_->setObjectName(QStringLiteral("ClearFaults"));
}

void FaultBox::ConnectMultiplexerControls() {
    // Unlike activated, toggled also fires when code changes the box, which is why Refresh blocks
    // the signals of the three check boxes.
    connect(unplugged_, &QCheckBox::toggled, this, [this] { SetMultiplexerFromControls(); });
    connect(selectLine_, &QComboBox::activated, this, [this] { SetMultiplexerFromControls(); });
    connect(latchBroken_, &QCheckBox::toggled, this, [this] { SetMultiplexerFromControls(); });
    connect(portReadsFail_, &QCheckBox::toggled, this, [this](bool fail) {
        rig_.SetPortReadsFail(fail);
        Refresh();
    });
    connect(clearAll_, &QPushButton::clicked, this, [this] {
        rig_.ClearFaults();
        Refresh();
    });
}

void FaultBox::SetCompact(bool compact) {
    // The constructor's SetCompact(false) has to get past this test, or the box would have no
    // layout: compact_ must not start out equal to false.
    if (compact == compact_) {
        return;
    }
    compact_ = compact;
    // A new layout for the same widgets: deleting a layout leaves its widgets where they are.
    delete layout();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    if (compact) {
        grid->setVerticalSpacing(2); // three blocks of five rows, one above the other
    }
    // Where group g's column starts, and the row of its name.
    const auto columnOf = [compact](int g) {
        // Column 0 holds the pin labels and each group takes two columns, line name and chooser.
        // In the wide layout group 2 starts at column 5. In the compact one the count begins again
        // in each block.
        return 1 + 2 * (compact ? g % GroupsPerCompactBlock : g);
    };
    const auto nameRowOf = [compact](int g) {
        // A block is six rows high, the group names and five lines, so the second block starts at
        // row 6 and the third at row 12.
        return compact ? 6 * (g / GroupsPerCompactBlock) : 0;
    };
    for (int g = 0; g < static_cast<int>(groupNames_.size()); ++g) {
        grid->addWidget(groupNames_[static_cast<std::size_t>(g)], nameRowOf(g), columnOf(g), 1, 2);
    }
    for (int b = 0; b < CompactBlocks; ++b) {
        for (int row = 0; row < 5; ++row) {
            QLabel* pin = pinNames_[static_cast<std::size_t>(b)][static_cast<std::size_t>(row)];
            // Labels left out of the wide layout are still children of this box, so they must be
            // hidden or they would be drawn at their old place.
            pin->setVisible(b == 0 || compact);
            if (b == 0 || compact) {
                grid->addWidget(pin, 6 * b + 1 + row, 0);
            }
        }
    }
    for (std::size_t i = 0; i < RigLines().size(); ++i) {
        const int group = RigLines()[i].group;
        const int row = nameRowOf(group) + 1 + (4 - static_cast<int>(i % 5));
        grid->addWidget(lineNames_[i], row, columnOf(group));
        grid->addWidget(lineFaults_[i], row, columnOf(group) + 1);
    }

    // A widget accepts a new layout only when it has none, so the old one must be gone by now.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    if (!compact) {
        auto* multiplexer = new QHBoxLayout;
        multiplexer->addWidget(unplugged_);
        multiplexer->addWidget(selectLine_);
        multiplexer->addWidget(latchBroken_);
        multiplexer->addWidget(portReadsFail_);
        multiplexer->addStretch();
        multiplexer->addWidget(clearAll_);
        layout->addLayout(multiplexer);
        return;
    }
    auto* multiplexer = new QGridLayout;
    multiplexer->addWidget(unplugged_, 0, 0);
    multiplexer->addWidget(selectLine_, 0, 1);
    multiplexer->addWidget(latchBroken_, 1, 0);
    multiplexer->addWidget(portReadsFail_, 1, 1);
    multiplexer->addWidget(clearAll_, 2, 1, Qt::AlignRight);
    layout->addLayout(multiplexer);
    // Takes up spare height, so that the rows stay together at the top.
    layout->addStretch();
}

void FaultBox::SetMultiplexerFromControls() {
    // Starts from the select line's entry and adds the two check boxes, because the rig takes the
    // multiplexer's faults as one value: changing one control must carry the others along. With
    // nothing selected the index is -1, which is raised to 0 before the cast could make it a huge
    // one.
    MultiplexerFaults faults =
        SelectLineChoices()[static_cast<std::size_t>(std::max(0, selectLine_->currentIndex()))];
    faults.unplugged = unplugged_->isChecked();
    faults.latchBroken = latchBroken_->isChecked();
    rig_.SetMultiplexerFaults(faults);
    Refresh();
}

void FaultBox::Refresh() {
    // One copy serves the whole refresh, so all controls show the same state.
    const RigFaults faults = rig_.Faults();
    for (std::size_t i = 0; i < RigLines().size(); ++i) {
        const int indicator = RigLines()[i].indicator;
        const LineFault& fault = faults.lines[i];
        lineFaults_[i]->setCurrentIndex(ChoiceIndex(LineFaultChoices(indicator), fault));
        lineFaults_[i]->setToolTip(LineFaultExplanation(fault));
        MarkFaulty(lineNames_[i], fault.kind != LineFaultKind::None);
    }
    const MultiplexerFaults& m = faults.multiplexer;
    // The blockers last until the function returns. Without them, setting the first box could call
    // SetMultiplexerFromControls while the latch box and the select line still show old values,
    // and those would overwrite what the rig holds.
    const QSignalBlocker quietUnplugged(unplugged_);
    const QSignalBlocker quietLatch(latchBroken_);
    const QSignalBlocker quietPort(portReadsFail_);
    unplugged_->setChecked(m.unplugged);
    latchBroken_->setChecked(m.latchBroken);
    portReadsFail_->setChecked(faults.portReadsFail);
    // Only the select bit and its level are copied. The other members keep their defaults, so an
    // unplugged multiplexer or a broken latch plays no part in finding the entry.
    MultiplexerFaults select;
    select.brokenSelectBit = m.brokenSelectBit;
    select.brokenSelectLevel = m.brokenSelectLevel;
    selectLine_->setCurrentIndex(ChoiceIndex(SelectLineChoices(), select));
}
