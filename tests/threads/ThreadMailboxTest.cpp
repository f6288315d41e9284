// The shared mailbox's rules, by a table of puts and takes: items come out in the order they went
// in, a new item replaces one that waits where its type says so, a kind that is full refuses a
// new item and the put says so, and the other side is woken only by a put into an empty box.

#include "ThreadMailbox.h"

#include "CaseNames.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// An item whose kinds have each a rule: Plain none, Newest replaces the Newest that waits,
// Capped may have two waiting.
struct Note {
    enum class Kind { Plain, Newest, Capped };
    Kind kind = Kind::Plain;
    int value = 0;
};

bool ReplaceWaiting(std::deque<Note>& waiting, Note& item) {
    if (item.kind != Note::Kind::Newest) {
        return false;
    }
    for (Note& w : waiting) {
        if (w.kind == Note::Kind::Newest) {
            w = item;
            return true;
        }
    }
    return false;
}

std::optional<std::size_t> WaitingLimit(const Note& item) {
    return item.kind == Note::Kind::Capped ? std::optional<std::size_t>(2) : std::nullopt;
}

void MakeWhole(Note& /*item*/) {}

// An item that leaves the rules out: nothing replaced, no limit.
struct Plain {
    enum class Kind { Only };
    Kind kind = Kind::Only;
    int value = 0;
};

void MakeWhole(Plain& /*item*/) {}

using Box = ThreadMailbox<Note, Plain>;

Note NoteOf(const std::string& word) {
    Note n;
    n.kind = word[0] == 'n'   ? Note::Kind::Newest
             : word[0] == 'c' ? Note::Kind::Capped
                              : Note::Kind::Plain;
    n.value = std::stoi(word.substr(1));
    return n;
}

std::string WordOf(const Note& n) {
    const char letter = n.kind == Note::Kind::Newest   ? 'n'
                        : n.kind == Note::Kind::Capped ? 'c'
                                                       : 'p';
    return letter + std::to_string(n.value);
}

struct Case {
    const char* name;
    // Puts (p: plain, n: newest, c: capped, each with a number) and takes (|), in turn.
    const char* script;
    // What each put said (+ taken, - refused), and what each take found.
    const char* puts;
    const char* taken;
    int wakeUps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MailboxRules : public testing::TestWithParam<Case> {};

TEST_P(MailboxRules, PutsAndTakesAsTheRulesSay) {
    const Case& c = GetParam();
    Box box;
    QSignalSpy wakeUps(&box, &MailSignals::WorkerHasMail);
    QSignalSpy hostWakeUps(&box, &MailSignals::HostHasMail);
    std::istringstream script(c.script);
    std::string puts, taken;
    for (std::string word; script >> word;) {
        if (word == "|") {
            taken += taken.empty() ? "" : " | ";
            std::string found;
            for (const Note& n : box.TakeForWorker()) {
                found += (found.empty() ? "" : " ") + WordOf(n);
            }
            taken += found.empty() ? "-" : found;
        } else {
            puts += box.PutForWorker(NoteOf(word)) ? '+' : '-';
        }
    }
    EXPECT_EQ(puts, c.puts);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(wakeUps.count(), c.wakeUps);
    EXPECT_EQ(hostWakeUps.count(), 0) << "a put for the worker wakes only the worker";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MailboxRules,
    testing::Values(
        Case{"InOrder", "p1 p2 p3 |", "+++", "p1 p2 p3", 1},
        Case{"NewestReplacesInPlace", "n1 p2 n3 p4 n5 |", "+++++", "n5 p2 p4", 1},
        Case{"FullKindRefuses", "c1 c2 c3 p4 c5 |", "++-+-", "c1 c2 p4", 1},
        Case{"OthersStillGoInWhenAKindIsFull", "c1 c2 c3 n4 n5 p6 |", "++-+++", "c1 c2 n5 p6", 1},
        Case{"ATakeMakesRoom", "c1 c2 c3 | c4 c5 c6 |", "++-++-", "c1 c2 | c4 c5", 2},
        Case{"WakesOnlyIntoAnEmptyBox", "p1 p2 | | p3 | n4 n5 |", "+++++", "p1 p2 | - | p3 | n5",
             3},
        Case{"ARefusedItemWakesNobody", "c1 c2 | c3 c4 c5 c6 |", "++++--", "c1 c2 | c3 c4", 2}),
    CaseName());

TEST(MailboxRules, AnItemWithoutRulesIsNeitherReplacedNorRefused) {
    Box box;
    QSignalSpy wakeUps(&box, &MailSignals::HostHasMail);
    constexpr int Items = 10000;
    for (int i = 0; i < Items; ++i) {
        Plain p;
        p.value = i;
        ASSERT_TRUE(box.PutForHost(p));
    }
    const std::deque<Plain> got = box.TakeForHost();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(Items));
    for (int i = 0; i < Items; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)].value, i);
    }
    EXPECT_EQ(wakeUps.count(), 1);
}

} // namespace
