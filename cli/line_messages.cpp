/*
 * Keeps two bounded lists of messages, about input and about output, and merges them in reported
 * order at the end.
 */
#include "cli/line_messages.h"

#include <algorithm>

namespace velmora::cli {

void LineMessages::Report(std::string message, bool aboutOutput) {
    const std::size_t kind = aboutOutput ? 1 : 0;
    // Count() is read before the increment, so the order is unique across both kinds: after 3
    // input and 2 output messages the next gets 5.
    if (m_held[kind].size() < kMaxShown) m_held[kind].push_back({Count(), std::move(message)});
    ++m_counts[kind];
}

void LineMessages::Finish(bool written) {
    std::vector<Held> shown = m_held[0];
    std::size_t count = m_counts[0];
    if (written) {
        shown.insert(shown.end(), m_held[1].begin(), m_held[1].end());
        count += m_counts[1];
    }
    std::sort(shown.begin(), shown.end(), [](const Held& a, const Held& b) { return a.order < b.order; });
    // Each kind kept its own first ten, so the merged first ten are the true ones: 8 and 7
    // messages print ten, then 5 more.
    if (shown.size() > kMaxShown) shown.resize(kMaxShown);
    for (const Held& held : shown) m_err << m_prefix << held.message << '\n';
    if (count > kMaxShown) m_err << m_prefix << "\u2026 and " << std::to_string(count - kMaxShown) << " more\n";
}

}  // namespace velmora::cli
