#include "CommandLines.h"

void CommandLines::Add(std::string_view received) {
    if (tooLong_) {
        return;
    }
    // Lines taken are dropped from the front before the buffer grows, so it holds only what
    // has not been taken.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(received);
}

CommandLines::Next CommandLines::Take(std::string& line) {
    if (tooLong_) {
        return Next::TooLong;
    }
    const std::size_t end = buffer_.find('\n', start_);
    const std::size_t length = (end == std::string::npos ? buffer_.size() : end) - start_;
    if (length > MaxLineBytes) {
        tooLong_ = true;
        buffer_.clear();
        buffer_.shrink_to_fit();
        start_ = 0;
        return Next::TooLong;
    }
    if (end == std::string::npos) {
        return Next::NoneYet;
    }
    line.assign(buffer_, start_, length);
    start_ = end + 1;
    return Next::Line;
}
