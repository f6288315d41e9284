// The log's one look at the wiring: which weights the lines of each group carry. It takes them
// from the scan cycle's own table, so that a log is read with the weights it was made with.

#include "GroupWiring.h"

#include "ScanCycle.h"

#include <algorithm>

namespace {

constexpr std::array<const char*, 5> GroupNames{"Az-LB", "Az-MB", "Az-HB", "El-LB", "El-HB"};

std::array<LogGroup, 5> Build() {
    std::array<LogGroup, 5> groups{};
    for (std::size_t g = 0; g < LineGroups.size(); ++g) {
        LogGroup& group = groups[g];
        group.name = GroupNames[g];
        group.weights = 0;
        for (std::size_t line = 0; line < 5; ++line) {
            const std::uint16_t weight = RawWeight(LineGroups[g].axisBits[line]);
            group.weights = static_cast<std::uint16_t>(group.weights | weight);
            group.weight[line] = weight;
        }
        std::sort(group.weight.begin(), group.weight.end());
    }
    return groups;
}

} // namespace

const std::array<LogGroup, 5>& LogGroups() {
    static const std::array<LogGroup, 5> groups = Build();
    return groups;
}
