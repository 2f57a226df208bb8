#pragma once
// Messages about single lines of the input, at most a few of each kind: a file of junk
// gets a handful of examples and a count, not a message for every line.

#include <cstddef>
#include <string>

#include "cli/error_stream.h"

namespace velmora::cli {

class LineMessages {
public:
    static constexpr std::size_t kMaxShown = 10;

    // `prefix` starts every message ("velmora-cli: " or "velmora-cli: warning: ").
    LineMessages(ErrorStream& err, std::string prefix) : m_err(err), m_prefix(std::move(prefix)) {}
    void Report(const std::string& message);
    // "… and N more" when more were reported than shown.
    void Finish();
    std::size_t Count() const { return m_count; }

private:
    ErrorStream& m_err;
    std::string m_prefix;
    std::size_t m_count = 0;
};

}  // namespace velmora::cli
