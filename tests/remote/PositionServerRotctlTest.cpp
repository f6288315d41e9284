// The real client against the position server as the program runs it: Debian's rotctl, run as
// a station's operator runs it, prints the angles of the shown cycles the host is fed, and its
// set_pos is refused with the protocol's error while the position stays what it was.

#include "KnownCycles.h"
#include "PositionHost.h"
#include "RotctlRunner.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

class PositionServerRotctl : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ROTCTL();
        QObject::connect(&host_, &PositionHost::Listening,
                         [this](const ListenSettings& at) { port_ = at.port; });
        QObject::connect(&host_, &PositionHost::CommandReceived,
                         [this](const QByteArray& line) { commands_ << line; });
        // A cycle every 270 ms, as the scan hands them over.
        QObject::connect(&feed_, &QTimer::timeout,
                         [this] { host_.Publish(CycleAt(azimuthTenths_, elevationTenths_)); });
        feed_.start(270);
        host_.Publish(CycleAt(azimuthTenths_, elevationTenths_));
        host_.Start({QHostAddress(QHostAddress::LocalHost), 0});
        ASSERT_TRUE(RunEventLoopUntil([this] { return port_ != 0; }, RotctlRunLimitMs));
    }

    PositionHost host_;
    QTimer feed_;
    quint16 port_ = 0;
    int azimuthTenths_ = 2718;
    int elevationTenths_ = -31;
    QByteArrayList commands_;
};

TEST_F(PositionServerRotctl, PrintsTheAnglesOfTheShownCycles) {
    RotctlRun run = RunRotctl(port_, {QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("271.80\n-3.10\n"));

    azimuthTenths_ = 5;
    elevationTenths_ = 899;
    host_.Publish(CycleAt(azimuthTenths_, elevationTenths_));
    run = RunRotctl(port_, {QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.out, QStringLiteral("0.50\n89.90\n"));
}

TEST_F(PositionServerRotctl, ASetPositionIsRefusedAndNothingMoves) {
    const RotctlRun run = RunRotctl(port_, {QStringLiteral("P"), QStringLiteral("10"),
                                            QStringLiteral("10"), QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Feature not available"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("271.80\n-3.10\n"))) << run.out.toStdString();
}

TEST_F(PositionServerRotctl, TheStartUpExchangeLeavesNoWarnings) {
    const RotctlRun run = RunRotctl(port_, {QStringLiteral("-vvv"), QStringLiteral("p")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString()) << run.err.toStdString();
    // The window's last command is reported a moment later.
    EXPECT_TRUE(RunEventLoopUntil([this] { return commands_.contains("q"); }, RotctlRunLimitMs));
}

} // namespace
