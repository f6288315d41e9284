// systemd-logind's sleep inhibitor as the recording asks for it, against a logind of the test's
// own on a private bus: what is asked, that the system is held off while the handed-out file
// stays open, and what is said where there is no bus or no logind.

#include "SleepInhibition.h"

#include "EventLoopWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Stands in for logind's manager: hands out one end of a pipe for each inhibitor and keeps the
// other, which reads its end of file once every copy of the handed-out end is closed.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLogind() override {
        if (kept >= 0) {
            ::close(kept);
        }
    }

    QStringList asked;
    int kept = -1;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        asked = {what, who, why, mode};
        int ends[2];
        if (::pipe(ends) != 0) {
            return {};
        }
        kept = ends[0];
        QDBusUnixFileDescriptor handed(ends[1]); // a copy of it travels
        ::close(ends[1]);
        return handed;
    }
};

// True while the handed-out end is still open somewhere.
bool StillHeld(int kept) {
    pollfd p{kept, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

class SleepInhibitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A bus of the test's own, with the standard policy of a session bus.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address"),
                      QStringLiteral("--address=unix:path=") + dir.filePath("bus")});
        ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon (package dbus-daemon) not found";
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("recording"));
        daemon.kill();
        daemon.waitForFinished();
    }

    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(address, name);
    }

    QTemporaryDir dir;
    QProcess daemon;
    QString address;
};

TEST_F(SleepInhibitionTest, LogindIsAskedToBlockSleepUntilTheRecordingLetsGo) {
    QDBusConnection service = Connect(QStringLiteral("logind"));
    ASSERT_TRUE(service.isConnected());
    FakeLogind logind;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    LogindSleepInhibition inhibition(Connect(QStringLiteral("recording")));
    std::optional<std::optional<SleepProblem>> answer;
    inhibition.Acquire("Recording encoder cycles to /media/stick",
                       [&](const std::optional<SleepProblem>& p) { answer = p; });
    ASSERT_TRUE(RunEventLoopUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer) << answer->value().detail;
    EXPECT_EQ(logind.asked, (QStringList{"sleep", "Talvenix-P Test",
                                         "Recording encoder cycles to /media/stick", "block"}));
    ASSERT_GE(logind.kept, 0);
    EXPECT_TRUE(inhibition.Held());
    EXPECT_TRUE(StillHeld(logind.kept));
    inhibition.Release();
    EXPECT_FALSE(inhibition.Held());
    // The fake's own copy travels in its reply, which Qt D-Bus's thread frees when it likes: the
    // end of file comes once that copy and the recording's are closed, and never while the
    // recording keeps one.
    EXPECT_TRUE(RunEventLoopUntil([&] { return !StillHeld(logind.kept); }))
        << "the system may suspend again";
}

TEST_F(SleepInhibitionTest, NoLogindOrNoBusIsSaidAsSuch) {
    struct Case {
        const char* name;
        QDBusConnection bus;
        SleepProblem::Kind kind;
        const char* detail;
    };
    const Case cases[] = {
        {"a bus without logind", Connect(QStringLiteral("recording")), SleepProblem::Kind::Refused,
         "org.freedesktop.DBus.Error.ServiceUnknown"},
        {"no bus",
         QDBusConnection::connectToBus(QStringLiteral("unix:path=") + dir.filePath("none"),
                                       QStringLiteral("nowhere")),
         SleepProblem::Kind::NoSystemBus, ""},
    };
    for (const Case& c : cases) {
        LogindSleepInhibition inhibition(c.bus);
        std::optional<std::optional<SleepProblem>> answer;
        inhibition.Acquire("Recording", [&](const std::optional<SleepProblem>& p) { answer = p; });
        ASSERT_TRUE(RunEventLoopUntil([&] { return answer.has_value(); })) << c.name;
        ASSERT_TRUE(*answer) << c.name;
        EXPECT_EQ(answer->value().kind, c.kind) << c.name;
        EXPECT_NE(answer->value().detail.find(c.detail), std::string::npos)
            << c.name << ": " << answer->value().detail;
        EXPECT_FALSE(inhibition.Held()) << c.name;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

} // namespace

#include "SleepInhibitionTest.moc"
