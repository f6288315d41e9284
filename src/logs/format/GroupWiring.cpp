// The log's one look at the wiring: which weights the lines of each group carry. It takes them
// from the program's one account of the wiring, which the scan cycle sums by, so that a log is
// read with the weights it was made with.

#include "GroupWiring.h"

#include "EncoderWiring.h"

#include <algorithm>

namespace {

std::array<LogGroup, 5> Build() {
    std::array<LogGroup, 5> groups{};
    for (std::size_t g = 0; g < WiringGroups.size(); ++g) {
        LogGroup& group = groups[g];
        group.name = WiringGroups[g].name;
        group.weights = 0;
        for (std::size_t line = 0; line < 5; ++line) {
            const auto bit = static_cast<std::size_t>(WiringGroups[g].axisBits[line]);
            const std::uint16_t weight = RawWeights[bit];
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
