#pragma once

#include <cctype>
#include <string>

// A table row's name as a test's name: every character that is not a letter or a digit becomes
// "_" ("text that is not UTF-8" -> "text_that_is_not_UTF_8"). For INSTANTIATE_TEST_SUITE_P with
// rows that have a `name`.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    }
};
