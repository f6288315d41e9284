// strace's summary table read back into counts by kind: rows with and without an errors column,
// and nothing taken from the header, the rules or the total.

#include "SyscallTrace.h"

#include <gtest/gtest.h>

namespace {

TEST(SyscallSummaryTest, RowsWithAndWithoutErrorsAreCountedByKind) {
    const std::string summary = R"(% time     seconds  usecs/call     calls    errors syscall
------ ----------- ----------- --------- --------- ----------------
 55.95    0.285013         996       286         7 futex
 37.51    0.191072         103      1839           clock_nanosleep
  3.07    0.015661           8      1777           poll
  0.04    0.000225          11        20           clock_gettime
------ ----------- ----------- --------- --------- ----------------
100.00    0.509445         110      3922         7 total
)";
    const std::map<std::string, long> expected = {
        {"futex", 286}, {"clock_nanosleep", 1839}, {"poll", 1777}, {"clock_gettime", 20}};
    EXPECT_EQ(ParseSyscallSummary(summary), expected);
}

TEST(SyscallSummaryTest, NoTableGivesNoCounts) {
    for (const char* text :
         {"", "strace: attach: ptrace(PTRACE_SEIZE, 1): Operation not permitted\n",
          "% time     seconds  usecs/call     calls    errors syscall\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseSyscallSummary(text).empty());
    }
}

} // namespace
