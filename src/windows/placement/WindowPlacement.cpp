#include "WindowPlacement.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace {

// Room left between the main window's frame and a window beside it.
constexpr int Gap = 8;

enum class Side { Right, Below, Left, Above };
constexpr std::array<Side, 4> Sides{Side::Right, Side::Below, Side::Left, Side::Above};

// Keeps v within [low, high]; where the range is empty (a window larger than the screen), low.
int Clamp(int v, int low, int high) {
    return std::max(low, std::min(v, high));
}

// The part of the free area on that side of the main window; its width or height is 0 where
// the main window leaves no room there.
QRect RoomOn(Side side, const QRect& free, const QRect& main) {
    int left = free.left();
    int top = free.top();
    int right = free.right();
    int bottom = free.bottom();
    switch (side) {
    case Side::Right:
        left = main.right() + 1 + Gap;
        break;
    case Side::Below:
        top = main.bottom() + 1 + Gap;
        break;
    case Side::Left:
        right = main.left() - 1 - Gap;
        break;
    case Side::Above:
        bottom = main.top() - 1 - Gap;
        break;
    }
    return {left, top, std::max(0, right - left + 1), std::max(0, bottom - top + 1)};
}

long long Area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

struct Candidate {
    QRect frame;
    bool roomy = false;      // the side has room for the form's minimum
    long long covered = 0;   // pixels of the main window it covers
    bool whole = false;      // at the form's preferred size
    bool coversOpen = false; // it overlaps another window of ours
    int sideOrder = 0;

    // Less of the main window covered, then whole, then clear of our other windows, then
    // larger, then the earlier side.
    auto Rank() const {
        return std::make_tuple(covered, !whole, coversOpen, -Area(frame), sideOrder);
    }
};

Candidate CandidateOn(Side side, const ScreenSpace& space, QSize preferred, QSize minimum) {
    const QRect& free = space.free;
    const QRect& main = space.mainWindow;
    const QRect room = RoomOn(side, free, main);
    Candidate c;
    c.sideOrder = static_cast<int>(side);
    c.roomy = room.width() >= minimum.width() && room.height() >= minimum.height();
    const QSize size = preferred.boundedTo(c.roomy ? room.size() : free.size()).expandedTo(minimum);
    const int highestX = free.right() + 1 - size.width();
    const int highestY = free.bottom() + 1 - size.height();
    int x = 0;
    int y = 0;
    switch (side) {
    case Side::Right:
        x = Clamp(main.right() + 1 + Gap, free.left(), highestX);
        y = Clamp(main.top(), free.top(), highestY);
        break;
    case Side::Left:
        x = Clamp(main.left() - Gap - size.width(), free.left(), highestX);
        y = Clamp(main.top(), free.top(), highestY);
        break;
    case Side::Below:
        x = Clamp(main.left(), free.left(), highestX);
        y = Clamp(main.bottom() + 1 + Gap, free.top(), highestY);
        break;
    case Side::Above:
        x = Clamp(main.left(), free.left(), highestX);
        y = Clamp(main.top() - Gap - size.height(), free.top(), highestY);
        break;
    }
    c.frame = QRect(QPoint(x, y), size);
    c.whole = size == preferred;
    c.covered = Area(c.frame.intersected(main));
    c.coversOpen = std::any_of(space.open.begin(), space.open.end(),
                               [&](const QRect& other) { return c.frame.intersects(other); });
    return c;
}

QSize Framed(QSize size, const QMargins& frame) {
    return size.grownBy(frame);
}

} // namespace

Placement PlaceBesideMainWindow(const ScreenSpace& space, const std::vector<WindowForm>& forms,
                                const QMargins& frame) {
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const QSize preferred = Framed(forms[f].preferred.expandedTo(forms[f].minimum), frame);
        const QSize minimum = Framed(forms[f].minimum, frame);
        const bool last = f + 1 == forms.size();
        std::optional<Candidate> best;
        for (const Side side : Sides) {
            const Candidate c = CandidateOn(side, space, preferred, minimum);
            if ((c.roomy || last) && (!best || c.Rank() < best->Rank())) {
                best = c;
            }
        }
        if (best) {
            return {best->frame, f};
        }
    }
    return {space.free, 0};
}

QRect KeepOnScreen(const QRect& frame, const QRect& free, const QSize& minimumFrame) {
    const QSize size = frame.size().boundedTo(free.size()).expandedTo(minimumFrame);
    return {QPoint(Clamp(frame.x(), free.left(), free.right() + 1 - size.width()),
                   Clamp(frame.y(), free.top(), free.bottom() + 1 - size.height())),
            size};
}
