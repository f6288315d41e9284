// Reading recorded days back: how long a day of cycles (320 000 rows in 24 hour files) takes to
// read and to judge, and the peak memory of reading and judging one day and three days, with the
// rows only passed on (as a check that judges them as they come) and with every row kept. It
// reports; it does not judge. Targets are printed beside the figures.
//
// Each reading runs in a child process of its own (this program again, with "read"), so that
// its peak resident memory is its own. The judging of the same days by the line check is
// measured on the command-line check itself, talvenix-line-check, started as a user starts it.

#include "BenchTable.h"
#include "ChildProgram.h"
#include "LogReader.h"
#include "LogWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int RowsPerHour = 13'334; // one cycle every 270 ms
constexpr int HoursPerDay = 24;
constexpr std::int64_t StartUtc = 1'797'292'800'000; // 2026-12-15T00:00:00.000Z

// A day of a rig turning and sweeping: one recording's hour files.
void WriteDays(const std::string& folder, int days) {
    LogHeader header;
    header.program = "talvenix-test 1.1.0";
    header.startUtcMs = StartUtc;
    header.port = "/dev/parport0";
    const auto gray = [](int p) { return static_cast<std::uint16_t>(p ^ (p >> 1)); };
    std::string text;
    std::int64_t n = 0;
    for (int hour = 0; hour < days * HoursPerDay; ++hour) {
        text = HeaderText(header);
        for (int i = 0; i < RowsPerHour; ++i, ++n) {
            const int az = static_cast<int>(n * 162 / 100 % 360);
            const int phase = static_cast<int>(n * 54 / 100 % 180);
            const int el = phase <= 90 ? phase : 180 - phase;
            LogRow r;
            r.ms = n * 270;
            r.Groups.AzLB() = gray(az) & 0x1F;
            r.Groups.AzMB() = gray(az) & 0x3E0;
            r.Groups.ElLB() = gray(el) & 0x1F;
            r.Groups.ElHB() = gray(el) & 0x3E0;
            r.AzGray = gray(az);
            r.ElGray = gray(el);
            r.AzBin = az;
            r.ElBin = el;
            const std::string azText = std::to_string(az) + ".0";
            const std::string elText = std::to_string(el) + ".0";
            azText.copy(r.AzAngle.data(), 5);
            elText.copy(r.ElAngle.data(), 5);
            AppendRow(text, r);
        }
        char name[32];
        std::snprintf(name, sizeof name, "day-%03d.csv", hour);
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
}

struct Figures {
    double seconds = 0;
    long rows = 0;
    double peakMb = 0;
};

// The child: reads the folder, keeping the rows or not, and says what it took.
int Read(const std::string& folder, bool keep) {
    class Count : public LogRowSink {
    public:
        void Row(const LogRow& row) override {
            ++rows;
            lastMs = row.ms;
        }
        long rows = 0;
        std::int64_t lastMs = 0;
    };
    const auto start = std::chrono::steady_clock::now();
    long rows = 0;
    bool failed = false;
    if (keep) {
        const LogReading reading = ReadLogRows({folder});
        rows = static_cast<long>(reading.rows.size());
        failed = reading.result.error.has_value();
    } else {
        Count count;
        failed = ReadLogs({folder}, count).error.has_value();
        rows = count.rows;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%f rows=%ld peak_kb=%ld\n", seconds, rows, usage.ru_maxrss);
    return failed ? 1 : 0;
}

Figures RunReading(const std::string& self, const std::string& folder, bool keep) {
    const ChildRun run = RunChildProgram(self, {"read", keep ? "keep" : "pass", folder});
    Figures f;
    long peakKb = 0;
    if (!run.Succeeded() || std::sscanf(run.output.c_str(), "seconds=%lf rows=%ld peak_kb=%ld",
                                        &f.seconds, &f.rows, &peakKb) != 3) {
        std::fprintf(stderr, "the reading of %s failed: %s\n", folder.c_str(), run.output.c_str());
        return {};
    }
    f.peakMb = static_cast<double>(peakKb) / 1024.0;
    return f;
}

// The peak resident memory of a running process's present program, from /proc (0 when it has
// ended). The kernel's count that wait4 returns would not do: it starts a spawned child at the
// spawning process's own peak, which here is the bench's.
long PeakKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// talvenix-line-check on the folder: its wall time, the cycles it says it judged, and its peak
// resident memory, read every 5 ms while it runs (the judging keeps what it needs from its
// first hour on, so the last reading is its peak).
Figures RunLineCheck(const std::string& folder) {
    long peakKb = 0;
    const auto start = std::chrono::steady_clock::now();
    // Its output is a few lines: the pipe holds it while the memory is watched.
    const ChildRun run = RunChildProgram(TALVENIX_LINE_CHECK, {folder}, [&](pid_t pid) {
        peakKb = std::max(peakKb, PeakKbOf(pid));
    });
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Exit status 0, 1 or 3 is a judgement; 2 is a log it could not read.
    const auto colon = run.output.find(": ");
    if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) == 2 ||
        colon == std::string::npos ||
        std::sscanf(run.output.c_str() + colon + 2, "%ld cycles", &f.rows) != 1) {
        std::fprintf(stderr, "talvenix-line-check on %s failed: %s\n", folder.c_str(),
                     run.output.c_str());
        return {};
    }
    f.peakMb = static_cast<double>(peakKb) / 1024.0;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    if (argc == 4 && std::string(argv[1]) == "read") {
        return Read(argv[3], std::string(argv[2]) == "keep");
    }
    QCoreApplication app(argc, argv);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    QTemporaryDir dir;
    const std::string oneDay = dir.filePath("one-day").toStdString();
    const std::string threeDays = dir.filePath("three-days").toStdString();
    QDir().mkpath(QString::fromStdString(oneDay));
    QDir().mkpath(QString::fromStdString(threeDays));
    WriteDays(oneDay, 1);
    WriteDays(threeDays, 3);

    // Each reading twice; the faster of the two, so that a first read from disk does not count.
    const auto best = [&](const std::string& folder, bool keep) {
        const Figures a = RunReading(self, folder, keep);
        const Figures b = RunReading(self, folder, keep);
        return a.seconds <= b.seconds ? a : b;
    };
    const Figures dayPass = best(oneDay, false);
    const Figures threePass = best(threeDays, false);
    const Figures dayKeep = best(oneDay, true);
    const Figures threeKeep = best(threeDays, true);
    const auto bestCheck = [&](const std::string& folder) {
        const Figures a = RunLineCheck(folder);
        const Figures b = RunLineCheck(folder);
        return a.seconds <= b.seconds ? a : b;
    };
    const Figures dayJudged = bestCheck(oneDay);
    const Figures threeJudged = bestCheck(threeDays);

    std::printf("Reading recorded logs: a day is %d hour files of %d rows\n", HoursPerDay,
                RowsPerHour);
    PrintHeader();
    PrintRow("one day, rows passed on: seconds", Fixed(dayPass.seconds, 3), "<= 10");
    PrintRow("one day: rows", std::to_string(dayPass.rows), "");
    PrintRow("rows per second", Fixed(static_cast<double>(dayPass.rows) / dayPass.seconds, 0), "");
    PrintRow("three days, rows passed on: seconds", Fixed(threePass.seconds, 3), "");
    PrintRow("peak memory, one day, rows passed on (MB)", Fixed(dayPass.peakMb, 1), "");
    PrintRow("peak memory, three days, rows passed on (MB)", Fixed(threePass.peakMb, 1),
             "one day + 10 %");
    PrintRow("peak memory, one day, rows kept (MB)", Fixed(dayKeep.peakMb, 1), "");
    PrintRow("peak memory, three days, rows kept (MB)", Fixed(threeKeep.peakMb, 1), "");
    PrintRow("one day, rows kept: seconds", Fixed(dayKeep.seconds, 3), "");
    PrintRow("size of a kept row (bytes)", std::to_string(sizeof(LogRow)), "");
    PrintRow("talvenix-line-check, one day: seconds", Fixed(dayJudged.seconds, 3), "<= 10");
    PrintRow("talvenix-line-check, three days: seconds", Fixed(threeJudged.seconds, 3), "");
    PrintRow("talvenix-line-check, peak memory, one day (MB)", Fixed(dayJudged.peakMb, 1), "");
    PrintRow("talvenix-line-check, peak memory, three days (MB)", Fixed(threeJudged.peakMb, 1),
             "one day + 10 %");
    std::printf("BENCH log_read_day_s=%.3f log_read_rows_per_s=%.0f log_read_3days_s=%.3f "
                "log_pass_day_peak_mb=%.1f log_pass_3days_peak_mb=%.1f "
                "log_keep_day_peak_mb=%.1f log_keep_3days_peak_mb=%.1f log_keep_day_s=%.3f\n",
                dayPass.seconds, static_cast<double>(dayPass.rows) / dayPass.seconds,
                threePass.seconds, dayPass.peakMb, threePass.peakMb, dayKeep.peakMb,
                threeKeep.peakMb, dayKeep.seconds);
    std::printf("BENCH line_check_day_s=%.3f line_check_3days_s=%.3f line_check_day_peak_mb=%.1f "
                "line_check_3days_peak_mb=%.1f line_check_3days_over_day=%.3f\n",
                dayJudged.seconds, threeJudged.seconds, dayJudged.peakMb, threeJudged.peakMb,
                threeJudged.peakMb / dayJudged.peakMb);
    const bool complete = dayPass.rows == HoursPerDay * RowsPerHour &&
                          dayJudged.rows == dayPass.rows && threeJudged.rows == threePass.rows &&
                          threePass.rows == 3 * HoursPerDay * RowsPerHour &&
                          dayKeep.rows == dayPass.rows && threeKeep.rows == threePass.rows;
    return complete ? 0 : 1;
}
