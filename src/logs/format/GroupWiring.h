#pragma once

#include <array>
#include <cstdint>

// A line group as the log's reader checks it: its name and the weights of its five lines.
struct LogGroup {
    const char* name;          // "Az-MB"
    std::uint16_t weights;     // the lines' weights as one mask: a group value is a sum of them
    std::array<int, 5> weight; // the single weights, lowest first
};

// The five groups in the columns' order: AzLB, AzMB, AzHB, ElLB, ElHB.
const std::array<LogGroup, 5>& LogGroups();
