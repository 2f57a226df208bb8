/*
 * Builds the JSON report of a mean-elements run, with one entry per record summary in the order
 * the shift holds them, and returns it as text ending in a line feed.
 */
#include "cli/json_report.h"

#include <nlohmann/json.hpp>

#include "omm/format_detection.h"

namespace velmora::cli {

std::string OmmJsonReport(omm::OmmFormat format, bool realTime, const omm::DocumentShift& shift,
                          const std::string& adjusted) {
    // An ordered_json keeps insertion order, so the order of these assignments is the order of the
    // printed fields.
    nlohmann::ordered_json report;
    report["form"] = omm::FormatName(format);
    report["mode"] = realTime ? "real-time" : "user";
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const omm::RecordSummary& summary : shift.records) {
        nlohmann::ordered_json record;
        record["record"] = summary.number;
        record["objectName"] = summary.objectName;
        record["noradCatId"] = summary.noradCatId;
        record["originalEpoch"] = summary.originalEpoch;
        record["modifiedEpoch"] = summary.shifted.epoch;
        record["originalRaan"] = summary.originalRaan;
        record["modifiedRaan"] = summary.shifted.raan;
        record["shiftSeconds"] = summary.shifted.shiftSeconds;
        // Without a refit its fields are absent from the record, not null.
        if (summary.shifted.refit) AddRefitFields(record, *summary.shifted.refit);
        records.push_back(std::move(record));
    }
    report["records"] = std::move(records);
    report["adjusted"] = adjusted;
    // The default error handler would throw on bytes that are not UTF-8; replace keeps the report
    // printable. The false leaves valid non-ASCII characters unescaped.
    return report.dump(kJsonIndent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace velmora::cli
