#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// A text of at most 5 single-byte characters kept inline, without allocation: an angle text
// as the window shows it. The line check's record keeps two per cycle for an hour, so each
// costs 6 bytes there rather than a string's 32. Longer text is cut to its first 5 characters.
class ShortText {
public:
    static constexpr std::size_t Capacity = 5;

    ShortText() = default;
    ShortText(std::string_view text) { Assign(text); }
    ShortText(const std::string& text) { Assign(text); }
    ShortText(const char* text) { Assign(text); }

    std::string_view View() const { return {chars_.data(), size_}; }
    std::string Str() const { return std::string(View()); }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }

    friend bool operator==(const ShortText& a, const ShortText& b) {
        return a.View() == b.View();
    }
    // One for each kind of text compared with, so that none needs two conversions.
    friend bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const ShortText& a, const std::string& b) { return a.View() == b; }
    friend bool operator==(const ShortText& a, const char* b) {
        return a.View() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& os, const ShortText& t) {
        return os << t.View();
    }

private:
    void Assign(std::string_view text) {
        size_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
        std::copy_n(text.begin(), size_, chars_.begin());
    }

    std::array<char, Capacity> chars_{};
    std::uint8_t size_ = 0;
};
