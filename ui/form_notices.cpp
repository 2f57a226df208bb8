/*
 * Turns a conversion state into sentences for the user and joins them into one line. FormNotices
 * puts the notice on several sets, found by reading the original text again, ahead of the calendar
 * warnings.
 */
#include "ui/form_notices.h"

#include "core/catalog.h"

namespace {

constexpr char kNoticeSeparator[] = "  ";

// Stops at the second set, so a long catalog is not read to its end; steps that yield no set are
// passed over uncounted.
bool HoldsSeveralSets(const std::string& text) {
    velmora::StringSource source(text);
    velmora::CatalogReader reader(source);
    velmora::TleSet set;
    int sets = 0;
    for (auto step = reader.Next(set); step != velmora::CatalogReader::Step::End; step = reader.Next(set))
        if (step == velmora::CatalogReader::Step::Set && ++sets > 1) return true;
    return false;
}

}  // namespace

std::vector<std::string> FormNotices(const velmora::ConversionState& state) {
    std::vector<std::string> notices;
    if (!state.m_bTleLoaded) return notices;
    if (HoldsSeveralSets(state.m_strOriginalTle)) notices.emplace_back(kSeveralSetsNotice);
    // The warnings as velmora-cli words them, each a sentence of its own here.
    for (std::string warning : state.m_calendarWarnings) {
        // The loop variable is a copy, so the state's own warning keeps its lower-case start.
        if (!warning.empty() && warning[0] >= 'a' && warning[0] <= 'z') warning[0] = static_cast<char>(warning[0] - 'a' + 'A');
        notices.push_back(warning + ".");
    }
    return notices;
}

std::string JoinNotices(const std::vector<std::string>& notices) {
    std::string line;
    for (const std::string& notice : notices) line += (line.empty() ? "" : kNoticeSeparator) + notice;
    return line;
}
