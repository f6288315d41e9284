#include "LptKomponente.h"

#include "EventLoopWait.h"
#include "IdleHook.h"
#include "LptReset.h"
#include "RecordingPort.h"
#include "VirtualClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Flags {
    bool pin10, pin11, pin12, pin13, pin15;
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "Pin10=" << f.pin10 << " Pin11=" << f.pin11 << " Pin12=" << f.pin12
              << " Pin13=" << f.pin13 << " Pin15=" << f.pin15;
}

Flags FlagsOf(const TLptComp& c) {
    return {c.Pin10(), c.Pin11(), c.Pin12(), c.Pin13(), c.Pin15()};
}

class LptCompTest : public ::testing::Test {
protected:
    // Runs before the component below is made: every case starts as a fresh process does.
    struct FreshUnit {
        FreshUnit() { ResetLptUnit(); }
    } freshUnit;
    RecordingPort port;
    std::vector<unsigned> sleeps;
    TLptComp comp{nullptr, port, [this](unsigned ms) { sleeps.push_back(ms); }};
};

TEST_F(LptCompTest, ConstructionSelectsPortOneWithoutWritingAnything) {
    EXPECT_EQ(comp.Lpt(), 1);
    EXPECT_EQ(LptUnit::PortBase, 0x378);
    EXPECT_TRUE(port.Writes().empty());
}

TEST_F(LptCompTest, StatusBytesDecodeToPinFlags) {
    struct Case {
        std::uint8_t status;
        Flags flags;
    };
    const Case cases[] = {
        {0x87, {true, false, true, true, true}},
        {0xF8, {false, false, false, false, false}},
        {0x80, {true, false, true, true, true}},
        {0x7F, {false, true, false, false, false}}, // every line high
        {0x40, {false, true, true, true, true}},
        {0x08, {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        ResetLptUnit();
        comp.SetLpt(1);
        port.SetStatus(c.status);
        EXPECT_EQ(comp.ReadReg1(), c.status);
        EXPECT_EQ(FlagsOf(comp), c.flags) << "status 0x" << std::hex << int(c.status);
    }
}

TEST_F(LptCompTest, UnchangedStatusTouchesNeitherFlagsNorEvent) {
    int events = 0;
    comp.SetOnReg1Change([&](TComponent*, std::uint8_t&) { ++events; });

    // 0x00 would decode to all five True, but it equals the start value of the last byte.
    port.SetStatus(0x00);
    comp.ReadReg1();
    EXPECT_EQ(FlagsOf(comp), (Flags{false, false, false, false, false}));
    EXPECT_EQ(events, 0);

    port.SetStatus(0x87);
    comp.ReadReg1();
    comp.ReadReg1();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(LptUnit::StatusLast, 0x87);
}

TEST_F(LptCompTest, ChangeHandlerGetsSenderAndMayReplaceTheByte) {
    TComponent* seenSender = nullptr;
    int events = 0;
    comp.SetOnReg1Change([&](TComponent* sender, std::uint8_t& wert) {
        seenSender = sender;
        EXPECT_EQ(wert, 0x87);
        wert = 0;
        ++events;
    });
    port.SetStatus(0x87);
    EXPECT_EQ(comp.ReadReg1(), 0);
    EXPECT_EQ(seenSender, &comp);
    EXPECT_EQ(LptUnit::StatusLast, 0x87);
    // Flags come from the byte read, before the handler ran.
    EXPECT_EQ(FlagsOf(comp), (Flags{true, false, true, true, true}));

    // The next read of the same byte is no change, and returns the byte itself.
    EXPECT_EQ(comp.ReadReg1(), 0x87);
    EXPECT_EQ(events, 1);
}

TEST_F(LptCompTest, PortNumberSelectsBaseAndIgnoresOtherValues) {
    for (int invalid : {0, 3, -1}) {
        comp.SetLpt(invalid);
        EXPECT_EQ(comp.Lpt(), 1) << invalid;
        EXPECT_EQ(LptUnit::PortBase, 0x378) << invalid;
    }
    comp.SetLpt(2);
    EXPECT_EQ(comp.Lpt(), 2);
    EXPECT_EQ(LptUnit::PortBase, 0x278);
    comp.SetLpt(3);
    EXPECT_EQ(LptUnit::PortBase, 0x278);
}

TEST_F(LptCompTest, RegisterWritesAreOneWordWithTheValueInBothBytes) {
    comp.SetWriteReg2(7);
    comp.SetWriteReg0(0xA5);
    comp.SetLpt(2);
    comp.SetWriteReg2(1);
    const std::vector<RecordingPort::Write> expected = {
        {0x37A, 0x0707}, {0x378, 0xA5A5}, {0x27A, 0x0101}};
    EXPECT_EQ(port.Writes(), expected);
}

TEST_F(LptCompTest, StatusReadIsOneWordAtBasePlusOneWithTheHighByteDropped) {
    port.SetStatus(0x5A);
    EXPECT_EQ(comp.ReadReg1(), 0x5A);
    EXPECT_EQ(port.Reads(), std::vector<std::uint16_t>{0x379});
    EXPECT_EQ(sleeps, std::vector<unsigned>{1});
}

TEST_F(LptCompTest, IdlePollReadsOnceSetsDoneFromPauseAndSleepsOneMs) {
    for (bool pause : {false, true}) {
        port.Clear();
        sleeps.clear();
        comp.SetPause(pause);
        bool done = true;
        comp.DoIdle(nullptr, done);
        EXPECT_EQ(done, pause);
        EXPECT_EQ(port.Reads().size(), 1u);
        EXPECT_EQ(sleeps, std::vector<unsigned>{1});
    }
}

TEST_F(LptCompTest, WithoutAPortTheReadGivesMinusOneAndThePollOnlySleeps) {
    LptUnit::PortBase = 0;
    EXPECT_EQ(comp.ReadReg1(), -1);
    bool done = true;
    comp.DoIdle(nullptr, done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(port.Reads().empty());
    EXPECT_EQ(sleeps, (std::vector<unsigned>{1, 1}));
}

TEST_F(LptCompTest, DestructionRemovesTheIdleHookOnlyWhileItIsItsOwn) {
    EXPECT_EQ(IdleHook::Owner(), &comp);
    {
        auto later = std::make_unique<TLptComp>(nullptr, port, [](unsigned) {});
        EXPECT_EQ(IdleHook::Owner(), later.get());
        IdleHook::Set(&port, [](QObject*, bool&) {}); // somebody else's hook
        later.reset();
        EXPECT_EQ(IdleHook::Owner(), &port);
    }
    IdleHook::ClearIfOwnedBy(&port);
}

// The poll runs from the event loop's idle time, over and over while Pause is False.
TEST_F(LptCompTest, EventLoopPollsContinuouslyWhileIdle) {
    port.SetStatus(0x87);
    IdleHook::Set(&comp, [this](QObject* s, bool& done) { comp.DoIdle(s, done); });
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(FlagsOf(comp), (Flags{true, false, true, true, true}));
    EXPECT_GT(port.Reads().size(), 5u);
}

// The component's destruction ends its poll at once: no read after it, and the loop rests.
TEST_F(LptCompTest, NoPollRunsAfterTheComponentIsGone) {
    auto later = std::make_unique<TLptComp>(nullptr, port, [](unsigned) {});
    ASSERT_TRUE(RunEventLoopUntil([&] { return port.Reads().size() >= 5; }));
    EXPECT_TRUE(IdleHook::Continuous());
    later.reset();
    port.Clear();
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(port.Reads().empty());
    EXPECT_FALSE(IdleHook::Continuous());
}

// Every successful read is published whole, changed or not: the byte the flags were last
// recomputed from, the count of reads and when the read began on the component's clock. The
// flags keep their rule: they change only with a changed byte, so a first 0x00 leaves them all
// False.
TEST(LptStatusReadTest, EveryReadIsPublishedWithItsCountAndStart) {
    ResetLptUnit();
    RecordingPort port;
    VirtualClock clock;
    TLptComp comp(
        nullptr, port, [&](unsigned ms) { clock.AdvanceMs(ms); }, clock.Clock());
    const auto micros = [&] {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(clock.Now().time_since_epoch())
                .count());
    };
    struct Row {
        std::uint8_t status;
        std::uint8_t flagsByte;
    };
    const Row rows[] = {{0x00, 0xF8}, {0x87, 0x87}, {0x87, 0x87}, {0x7F, 0x7F}};
    EXPECT_EQ(comp.LatestRead().sequence, 0u);
    EXPECT_EQ(FlagsOf(comp), (Flags{false, false, false, false, false}));
    for (std::uint32_t i = 0; i < std::size(rows); ++i) {
        port.SetStatus(rows[i].status);
        const std::uint32_t start = micros();
        comp.ReadReg1(); // sleeps 1 ms after the read
        const StatusRead read = comp.LatestRead();
        EXPECT_EQ(read.sequence, i + 1) << i;
        EXPECT_EQ(read.startMicros, start) << i;
        EXPECT_EQ(read.flagsByte, rows[i].flagsByte) << i;
        EXPECT_EQ(comp.Pin11(), read.Pin11()) << i;
    }
}

// A read counts after a mark only when it completed after the mark and began the given time
// later; both counts wrap.
TEST(LptStatusReadTest, BeganAfterComparesWrappingCountsAndTimes) {
    using std::chrono::milliseconds;
    struct Row {
        const char* what;
        ReadMark mark;
        std::uint32_t sequence, startMicros;
        bool after;
    };
    const Row rows[] = {
        {"no read since the mark", {5, 1000}, 5, 900000, false},
        {"the read in progress at the mark", {5, 1000}, 6, 900, false},
        {"began 39.999 ms after", {5, 1000}, 6, 40999, false},
        {"began 40 ms after", {5, 1000}, 6, 41000, true},
        {"reads counted past 2^24", {0xFFFFFF, 1000}, 0, 41000, true},
        {"clock past 2^32 us", {5, 0xFFFFFC18}, 6, 39000, true}, // -1 ms + 40 ms
        {"clock past 2^32 us, too early", {5, 0xFFFFFC18}, 6, 38999, false},
    };
    for (const Row& r : rows) {
        const StatusRead read{0x87, r.sequence, r.startMicros};
        EXPECT_EQ(read.BeganAfter(r.mark, milliseconds(40)), r.after) << r.what;
    }
}

TEST_F(LptCompTest, EventLoopPollsOncePerEmptyQueueWhilePaused) {
    comp.SetPause(true);
    IdleHook::Set(&comp, [this](QObject* s, bool& done) { comp.DoIdle(s, done); });
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // Only the timer's event and the quit wake the loop: a handful of passes, not hundreds.
    EXPECT_LT(port.Reads().size(), 10u);
}

} // namespace
