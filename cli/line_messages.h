#pragma once
// Messages about single lines of the input, at most a few of each kind: a file of junk
// gets a handful of examples and a count, not a message for every line.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/error_stream.h"

namespace velmora::cli {

// The messages are held until Finish, so that a run that fails can print its warnings
// first and its errors last, and leave out warnings about output it does not write.
class LineMessages {
public:
    static constexpr std::size_t kMaxShown = 10;

    // `prefix` starts every message ("velmora-cli: " or "velmora-cli: warning: ").
    LineMessages(ErrorStream& err, std::string prefix) : m_err(err), m_prefix(std::move(prefix)) {}
    // `aboutOutput`: the message is about what is written (a refit's), not about the input.
    void Report(std::string message, bool aboutOutput = false);
    // The first kMaxShown messages in the order reported, then "… and N more"; with
    // `written` false, those about output are left out.
    void Finish(bool written = true);
    std::size_t Count() const { return m_counts[0] + m_counts[1]; }

private:
    struct Held {
        std::size_t order;
        std::string message;
    };
    ErrorStream& m_err;
    std::string m_prefix;
    std::vector<Held> m_held[2];  // about the input, about output: the first kMaxShown of each
    std::size_t m_counts[2] = {0, 0};
};

}  // namespace velmora::cli
