#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A value shared between threads as whole snapshots, without locks and without allocation.
// Readers see one consistent snapshot; writers copy the latest, change the copy and publish it
// as a whole, starting over when another writer published first. So no reader ever sees half of
// a change, and no change is lost.
//
// The snapshots live in a few slots; current_ names the one readers take, with a count of
// publications so that a slot filled and published again is not mistaken for the snapshot a
// writer started from. A slot's use word counts the threads copying or reading it, and carries
// the Filling flag while a writer fills it. A writer fills only a slot that is not current and
// that no one joined, and a reader reads a slot only after checking that it joined it while it
// was current; so a slot is never written while it is read. With more slots than threads at once,
// a writer always finds a free one.
template <typename T, std::size_t SlotCount = 8> class SnapshotCell {
public:
    explicit SnapshotCell(const T& initial) { slots_[0].value = initial; }

    SnapshotCell(const SnapshotCell&) = delete;
    SnapshotCell& operator=(const SnapshotCell&) = delete;

    // Calls reader with the current snapshot and returns what it returns. Any thread.
    template <typename Reader> auto Read(Reader reader) const {
        const std::size_t i = SlotOf(Join());
        const Leaving leaving{slots_[i]};
        return reader(static_cast<const T&>(slots_[i].value));
    }

    // Publishes change(copy of the latest snapshot). change may run more than once when other
    // writers publish meanwhile; it must only change the copy. Any thread.
    template <typename Change> void Update(Change change) {
        for (;;) {
            std::uint64_t base = Join();
            T next = slots_[SlotOf(base)].value;
            slots_[SlotOf(base)].use.fetch_sub(1);
            change(next);
            const std::size_t target = Claim();
            slots_[target].value = next;
            const std::uint64_t publication = (base & ~SlotMask) + SlotMask + 1 + target;
            const bool published = current_.compare_exchange_strong(base, publication);
            slots_[target].use.fetch_and(~Filling);
            if (published) {
                return;
            }
        }
    }

private:
    static constexpr std::uint32_t Filling = 1u << 31;
    // current_: the slot in the low byte, the publication count above it.
    static constexpr std::uint64_t SlotMask = 0xFF;
    static_assert(SlotCount >= 2 && SlotCount <= SlotMask);

    static std::size_t SlotOf(std::uint64_t current) {
        return static_cast<std::size_t>(current & SlotMask);
    }

    struct Slot {
        std::atomic<std::uint32_t> use{0};
        T value{};
    };
    struct Leaving {
        Slot& slot;
        ~Leaving() { slot.use.fetch_sub(1); }
    };

    // Joins the current slot and returns current_ as it was; the caller leaves the slot by
    // decrementing its use.
    std::uint64_t Join() const {
        for (;;) {
            const std::uint64_t current = current_.load();
            Slot& slot = slots_[SlotOf(current)];
            slot.use.fetch_add(1);
            if (current_.load() == current) {
                return current;
            }
            slot.use.fetch_sub(1); // a writer published another meanwhile
        }
    }

    // Takes a slot that no one uses and that is not current, for a writer to fill. A slot may
    // be claimed while it is still current; a reader that joins it then may go on reading after
    // it has stopped being current, so the claim holds only if no one joined meanwhile.
    std::size_t Claim() {
        for (std::size_t i = 0;; i = (i + 1) % SlotCount) {
            std::uint32_t idle = 0;
            if (slots_[i].use.compare_exchange_strong(idle, Filling)) {
                if (i != SlotOf(current_.load()) && slots_[i].use.load() == Filling) {
                    return i;
                }
                slots_[i].use.fetch_and(~Filling);
            }
        }
    }

    mutable std::array<Slot, SlotCount> slots_{};
    std::atomic<std::uint64_t> current_{0};
};
