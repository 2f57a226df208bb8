#include "cli/line_messages.h"

namespace velmora::cli {

void LineMessages::Report(const std::string& message) {
    if (++m_count <= kMaxShown) m_err << m_prefix << message << '\n';
}

void LineMessages::Finish() {
    if (m_count > kMaxShown) m_err << m_prefix << "\u2026 and " << std::to_string(m_count - kMaxShown) << " more\n";
}

}  // namespace velmora::cli
