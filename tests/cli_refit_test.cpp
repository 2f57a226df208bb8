// velmora-cli --refit as a script uses it: deep-space sets and records come out with
// their mean elements fitted, everything else as the plain shift writes it, and what
// cannot be refitted keeps the plain shift and is named. How close the written sets lie
// to where the delayed launch puts the satellite is judged by python3-sgp4
// (orbit_refit_judge.py --cli).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "cli_runner.h"
#include "core/tle_checksum.h"
#include "omm/format_detection.h"
#include "omm_fixtures.h"
#include "orbit_refit_cases.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using orbit::testing::kDeepSpaceSets;
using orbit::testing::kNearEarthSets;
using orbit::testing::RefitSet;
using testing::CliRun;
using testing::OmmFields;
using testing::ReadBytes;

class RefitTest : public testing::CliRunner {
protected:
    // velmora-cli with `input` coming down a pipe.
    CliRun Piped(const std::string& arguments, const std::string& input) {
        const std::string in = folder.Write("piped", input);
        const std::string command = "cat " + Quoted(in) + " | '" + VELMORA_CLI_PATH + "' " + arguments + " > " +
                                    Quoted(folder.Path("stdout")) + " 2> " + Quoted(folder.Path("stderr"));
        const int raw = std::system(command.c_str());
        return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(folder.Path("stdout")),
                      ReadBytes(folder.Path("stderr"))};
    }
};

std::string Titled(const RefitSet& set, const std::string& end = "\n") {
    return set.name + end + set.line1 + end + set.line2 + end;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Near-Earth sets as catalogs hold them: CR LF and LF, text after column 69, a blank
// line, and a last line 2 trimmed to 68 columns without a line end.
const std::string kNearEarthCatalog = Titled(kNearEarthSets[0], "\r\n") + kNearEarthSets[1].line1 + "\n" +
                                      kNearEarthSets[1].line2 + " trailing text\n\n" + kNearEarthSets[2].name + "\n" +
                                      kNearEarthSets[2].line1 + "\n" + std::string(kNearEarthSets[2].line2).substr(0, 68);

TEST_F(RefitTest, NearEarthSetsComeOutAsThePlainShiftWritesThem) {
    const char* const kTimeOptions[] = {
        "--hours 3",
        "--seconds=-2400 --fix-checksums",
        "--now 2024-07-01T12:00:00Z",
        "--from 2024-01-01T00:00:00Z --to 2024-01-03T06:00:00Z --check",
    };
    for (const char* options : kTimeOptions) {
        SCOPED_TRACE(options);
        const CliRun plain = Cli(std::string(options) + " -", kNearEarthCatalog);
        const CliRun refit = Cli(std::string(options) + " --refit -", kNearEarthCatalog);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(refit.status, 0);
        EXPECT_EQ(refit.out, plain.out);
        EXPECT_EQ(refit.err, plain.err);
    }
}

// Every deep-space set of the table: its title as the plain shift writes it, line 1 too but
// for a drag term rescaled to keep the first day's decay, line 2 with new digits in
// columns 9-63 only; a changed line's checksum agrees with its digits.
TEST_F(RefitTest, DeepSpaceSetsGetLine2sMeanElementsFitted) {
    std::string catalog;
    for (const RefitSet& set : kDeepSpaceSets) catalog += Titled(set);
    catalog += Titled(kNearEarthSets[0]);
    const CliRun plain = Cli("--hours 3 -", catalog);
    const CliRun refit = Cli("--refit --hours 3 -", catalog);
    ASSERT_EQ(refit.status, 0);
    EXPECT_EQ(refit.err, "");
    const std::vector<std::string> plainLines = Lines(plain.out), refitLines = Lines(refit.out);
    ASSERT_EQ(refitLines.size(), plainLines.size());
    for (std::size_t set = 0; set < refitLines.size() / 3; ++set) {
        SCOPED_TRACE(plainLines[3 * set]);
        EXPECT_EQ(refitLines[3 * set], plainLines[3 * set]);
        const std::string& written1 = refitLines[3 * set + 1];
        const std::string& shifted1 = plainLines[3 * set + 1];
        EXPECT_EQ(written1.substr(0, 53) + written1.substr(61, 7), shifted1.substr(0, 53) + shifted1.substr(61, 7));
        if (written1 != shifted1) {
            EXPECT_EQ(StoredChecksum(written1), ExpectedChecksum(written1));
        }
        const std::string& written = refitLines[3 * set + 2];
        const std::string& shifted = plainLines[3 * set + 2];
        if (set == std::size(kDeepSpaceSets)) {
            EXPECT_EQ(written, shifted);  // the near-Earth set
            continue;
        }
        EXPECT_EQ(written.substr(0, 8), shifted.substr(0, 8));
        EXPECT_NE(written.substr(8, 55), shifted.substr(8, 55));
        EXPECT_EQ(written.substr(63, 5), shifted.substr(63, 5));
        EXPECT_EQ(written.size(), shifted.size());
        EXPECT_EQ(StoredChecksum(written), ExpectedChecksum(written));
    }

    // The same bytes into OUT, and from a pipe.
    const std::string out = folder.Write("out.tle", "previous");
    EXPECT_EQ(Cli("--refit --hours 3 -o " + Quoted(out) + " -", catalog).status, 0);
    EXPECT_EQ(ReadBytes(out), refit.out);
    const CliRun piped = Piped("--refit --hours 3 -", catalog);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, refit.out);
}

// A deep-space set that cannot be refitted keeps the plain shift, and the warning names
// it, the distance where it is known, and why; the run still succeeds.
TEST_F(RefitTest, ASetThatCannotBeRefittedKeepsThePlainShiftAndIsNamed) {
    std::string unreadable1 = kDeepSpaceSets[3].line1;
    unreadable1.replace(53, 8, " 1x000-3");  // the drag term
    const RefitSet kUnreadable = {"drag term no number", unreadable1.c_str(), kDeepSpaceSets[3].line2};
    const struct {
        const RefitSet* set;
        std::string warning;
    } kCases[] = {
        {&orbit::testing::kOutOfReach,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept (276.4 m "
         "from the target): the fit, matching position and velocity from the original without leaving its branch "
         "of the model, reaches no set as written that comes closer\n"},
        {&orbit::testing::kFailsAtEpoch,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept: the "
         "original set does not propagate at its epoch: perturbed eccentricity out of range\n"},
        {&kUnreadable,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept: a field "
         "that the propagator reads (line 1, columns 19-61; line 2, columns 9-63) is not a number\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.set->name);
        const std::string catalog = Titled(kNearEarthSets[0]) + Titled(*c.set);
        const CliRun run = Cli("--refit --hours 3 -", catalog);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, Cli("--hours 3 -", catalog).out);
        EXPECT_EQ(run.err, c.warning);
    }
}

// Many sets that cannot be refitted: ten warnings, then how many more, as for any message
// about single sets; the run still writes every set.
TEST_F(RefitTest, WarnsAboutTenSetsThenCountsTheRest) {
    std::string catalog;
    for (int k = 0; k < 12; ++k) catalog += Titled(orbit::testing::kOutOfReach);
    const CliRun run = Cli("--refit --hours 3 -", catalog);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Cli("--hours 3 -", catalog).out);
    const std::vector<std::string> messages = Lines(run.err);
    ASSERT_EQ(messages.size(), 11u);
    EXPECT_THAT(messages[9], HasSubstr("element set at line 28: not refitted, the plain shift is kept"));
    EXPECT_EQ(messages[10], "velmora-cli: warning: \u2026 and 2 more");
}

// The transfer orbit whose fit lowers SGP4's perigee: line 1's drag term is rescaled so
// that the first day's decay is the original's, with its checksum; --json says so. A
// record's BSTAR is rewritten in the record's own notation, and TLE_LINE1 with it.
TEST_F(RefitTest, ADragTermRescaledIsWrittenInLine1AndInTheRecord) {
    const RefitSet& drag = orbit::testing::kHardCases[5].set;
    const CliRun run = Cli("--refit --json --hours 3 -", Titled(drag));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report[0]["refitted"], true);
    EXPECT_EQ(report[0]["bstarRescaled"], true);
    const std::vector<std::string> lines = Lines(report[0]["adjustedTle"].get<std::string>());
    const std::vector<std::string> plain = Lines(Cli("--hours 3 -", Titled(drag)).out);
    EXPECT_EQ(lines[1].substr(0, 53), plain[1].substr(0, 53));
    EXPECT_EQ(lines[1].substr(53, 8), " 28781-3");  // 0.0034 before
    EXPECT_EQ(StoredChecksum(lines[1]), ExpectedChecksum(lines[1]));
    EXPECT_EQ(Cli("--refit --hours 3 -", Titled(drag)).out, Titled({drag.name, lines[1].c_str(), lines[2].c_str()}));

    // The record's EPOCH has microseconds, line 1 a 0.864 ms step: the fits differ a little.
    const struct {
        const char* bstar;
        const char* written;
        const char* inLine1;
    } kNotations[] = {
        {"0.34000E-2", "0.28781E-3", " 28781-3"},
        {".34E-2", ".28781E-3", " 28781-3"},
        {"3.4e-03", "2.8781e-04", " 28781-3"},
        {"0.0034", "0.00028781", " 28781-3"},
        {"+.0034000000", "+.00028785813", " 28786-3"},  // as many significant digits as written
    };
    const OmmFields kNotationRecord = {
        {"OBJECT_NAME", "TRANSFER"},       {"OBJECT_ID", "2022-013B"},
        {"EPOCH", "2022-03-16T21:00:54.463968"}, {"MEAN_MOTION", "2.27053280"},
        {"ECCENTRICITY", ".7321242"},      {"INCLINATION", "20.6300"},
        {"RA_OF_ASC_NODE", "19.5754"},     {"ARG_OF_PERICENTER", "178.0000"},
        {"MEAN_ANOMALY", "306.0708"},      {"EPHEMERIS_TYPE", "0"},
        {"CLASSIFICATION_TYPE", "U"},      {"NORAD_CAT_ID", "51230"},
        {"ELEMENT_SET_NO", "883"},         {"REV_AT_EPOCH", "70704"},
        {"BSTAR", ""},                     {"MEAN_MOTION_DOT", ".00015000"},
        {"MEAN_MOTION_DDOT", "0"},         {"TLE_LINE1", drag.line1},
        {"TLE_LINE2", drag.line2},
    };
    for (const auto& notation : kNotations) {
        SCOPED_TRACE(notation.bstar);
        OmmFields record = kNotationRecord;
        for (auto& [name, value] : record) {
            if (name == "BSTAR") value = notation.bstar;
        }
        const std::string message = testing::MessageOf(omm::OmmFormat::Kvn, {record});
        const CliRun moved = Cli("--refit --json --hours 3 -", message);
        ASSERT_EQ(moved.status, 0) << moved.err;
        const auto result = nlohmann::json::parse(moved.out);
        EXPECT_EQ(result["records"][0]["bstarRescaled"], true);
        const std::string adjusted = result["adjusted"];
        EXPECT_THAT(adjusted, HasSubstr(std::string("BSTAR = ") + notation.written + "\n"));
        EXPECT_THAT(adjusted, HasSubstr(std::string(notation.inLine1) + " 0  883"));
    }

    // A record without BSTAR: its element-set lines' drag term is the one kept honest.
    OmmFields bare;
    for (const auto& field : kNotationRecord) {
        if (field.first != "BSTAR") bare.push_back(field);
    }
    const CliRun bareRun = Cli("--refit --json --hours 3 -", testing::MessageOf(omm::OmmFormat::Kvn, {bare}));
    ASSERT_EQ(bareRun.status, 0) << bareRun.err;
    const auto bareReport = nlohmann::json::parse(bareRun.out);
    EXPECT_EQ(bareReport["records"][0]["bstarRescaled"], true);
    const std::string bareAdjusted = bareReport["adjusted"];
    EXPECT_THAT(bareAdjusted, Not(HasSubstr("BSTAR")));
    EXPECT_THAT(bareAdjusted, HasSubstr(" 28781-3 0  883"));
}

TEST_F(RefitTest, JsonTellsWhetherEachSetWasRefittedAndHowFarItLies) {
    const std::string catalog =
        Titled(kDeepSpaceSets[3]) + Titled(kNearEarthSets[0]) + Titled(orbit::testing::kFailsAtEpoch);
    const CliRun run = Cli("--refit --json --hours 3 -", catalog);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto reports = nlohmann::json::parse(run.out);
    ASSERT_EQ(reports.size(), 3u);
    // Geostationary: refitted, from many kilometres to within the resolution of four decimals.
    EXPECT_EQ(reports[0]["refitted"], true);
    EXPECT_GT(reports[0]["plainShiftDistanceMetres"].get<double>(), 1000.0);
    EXPECT_LT(reports[0]["writtenDistanceMetres"].get<double>(), 100.0);
    EXPECT_EQ(reports[0]["adjustedTle"].get<std::string>() + "\n", Cli("--refit --hours 3 -", Titled(kDeepSpaceSets[3])).out);
    // Near-Earth: left to the plain shift, which lies where the RAAN's and the epoch's last digits allow.
    EXPECT_EQ(reports[1]["refitted"], false);
    EXPECT_LT(reports[1]["plainShiftDistanceMetres"].get<double>(), 20.0);
    EXPECT_EQ(reports[1]["writtenDistanceMetres"], reports[1]["plainShiftDistanceMetres"]);
    EXPECT_EQ(reports[1]["bstarRescaled"], false);
    // A set that does not propagate at its epoch: no distance to tell.
    EXPECT_EQ(reports[2]["refitted"], false);
    EXPECT_TRUE(reports[2]["plainShiftDistanceMetres"].is_null());
    EXPECT_TRUE(reports[2]["writtenDistanceMetres"].is_null());

    // Without --refit the report has none of these; beside OUT it comes once OUT is written.
    EXPECT_FALSE(nlohmann::json::parse(Cli("--json --hours 3 -", catalog).out)[0].contains("refitted"));
    const std::string out = folder.Path("out.tle");
    const CliRun withOut = Cli("--refit --json --hours 3 -o " + Quoted(out) + " -", catalog);
    EXPECT_EQ(withOut.out, run.out);
    EXPECT_EQ(ReadBytes(out), Cli("--refit --hours 3 -", catalog).out);
}

// The geostationary set of the table as a record, beside the space station: the record
// before and after a shift of 3 hours with --refit. The fitted values are those of the
// element set refitted alone (kDeepSpaceSets[3]); its lines carry them.
const OmmFields kGeostationary = {
    {"OBJECT_NAME", "GEO"},
    {"OBJECT_ID", "2023-045A"},
    {"EPOCH", "2024-07-19T08:01:36.969024"},
    {"MEAN_MOTION", "1.00271234"},
    {"ECCENTRICITY", ".0001987"},
    {"INCLINATION", "0.0512"},
    {"RA_OF_ASC_NODE", "85.1234"},
    {"ARG_OF_PERICENTER", "301.2345"},
    {"MEAN_ANOMALY", "150.1234"},
    {"EPHEMERIS_TYPE", "0"},
    {"CLASSIFICATION_TYPE", "U"},
    {"NORAD_CAT_ID", "55841"},
    {"ELEMENT_SET_NO", "999"},
    {"REV_AT_EPOCH", "12345"},
    {"BSTAR", "0"},
    {"MEAN_MOTION_DOT", "-.00000275"},
    {"MEAN_MOTION_DDOT", "0"},
    {"TLE_LINE1", kDeepSpaceSets[3].line1},
    {"TLE_LINE2", kDeepSpaceSets[3].line2},
};
const OmmFields kGeostationaryRefitted = {
    {"OBJECT_NAME", "GEO"},
    {"OBJECT_ID", "2023-045A"},
    {"EPOCH", "2024-07-19T11:01:36.969024"},
    {"MEAN_MOTION", "1.00271234"},
    {"ECCENTRICITY", ".0001975"},
    {"INCLINATION", "0.0732"},
    {"RA_OF_ASC_NODE", "139.7699"},
    {"ARG_OF_PERICENTER", "291.4606"},
    {"MEAN_ANOMALY", "150.3736"},
    {"EPHEMERIS_TYPE", "0"},
    {"CLASSIFICATION_TYPE", "U"},
    {"NORAD_CAT_ID", "55841"},
    {"ELEMENT_SET_NO", "999"},
    {"REV_AT_EPOCH", "12345"},
    {"BSTAR", "0"},
    {"MEAN_MOTION_DOT", "-.00000275"},
    {"MEAN_MOTION_DDOT", "0"},
    {"TLE_LINE1", "1 55841U 23045A   24201.45945567 -.00000275  00000-0  00000+0 0  9996"},
    {"TLE_LINE2", "2 55841   0.0732 139.7699 0001975 291.4606 150.3736  1.00271234 12346"},
};

// The space station with the same fields, and as the plain shift moves it.
OmmFields SpaceStation(const std::string& epoch, const std::string& raan, const std::string& line1,
                       const std::string& line2) {
    return {{"OBJECT_NAME", "ISS (ZARYA)"}, {"OBJECT_ID", "1998-067A"},  {"EPOCH", epoch},
            {"MEAN_MOTION", "15.72125391"}, {"ECCENTRICITY", ".0006703"}, {"INCLINATION", "51.6416"},
            {"RA_OF_ASC_NODE", raan},       {"ARG_OF_PERICENTER", "130.5360"}, {"MEAN_ANOMALY", "325.0288"},
            {"EPHEMERIS_TYPE", "0"},        {"CLASSIFICATION_TYPE", "U"}, {"NORAD_CAT_ID", "25544"},
            {"ELEMENT_SET_NO", "999"},      {"REV_AT_EPOCH", "56353"},   {"BSTAR", ".16538E-3"},
            {"MEAN_MOTION_DOT", ".20137E-3"}, {"MEAN_MOTION_DDOT", "0"}, {"TLE_LINE1", line1},
            {"TLE_LINE2", line2}};
}
const OmmFields kSpaceStation =
    SpaceStation("2024-01-17T03:44:17.946336", "247.4627", kNearEarthSets[0].line1, kNearEarthSets[0].line2);
const OmmFields kSpaceStationMoved =
    SpaceStation("2024-01-17T06:44:17.946336", "292.5859",
                 "1 25544U 98067A   24187.62500001  .00016717  00000-0  10270-3 0  9992",
                 "2 25544  51.6416 292.5859 0006703 130.5360 325.0288 15.72125391563537");

// In every form the record's six mean elements are rewritten in place with their digits
// (".0001987" stays without its 0), its element-set lines carry the same values, and
// every other byte is the plain shift's; from a file, a pipe or into OUT alike.
TEST_F(RefitTest, EachMessageFormHasItsDeepSpaceRecordsRefittedInPlace) {
    for (const omm::OmmFormat form : testing::kAllForms) {
        SCOPED_TRACE(omm::FormatName(form));
        const std::string message = testing::MessageOf(form, {kGeostationary, kSpaceStation});
        const std::string refitted = testing::MessageOf(form, {kGeostationaryRefitted, kSpaceStationMoved});
        const CliRun run = Cli("--refit --hours 3 -", message);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, refitted);
        EXPECT_EQ(Piped("--refit --hours 3 -", message).out, refitted);
        const std::string out = folder.Path("out");
        EXPECT_EQ(Cli("--refit --hours 3 -o " + Quoted(out) + " " + Quoted(folder.Write("in", message))).status, 0);
        EXPECT_EQ(ReadBytes(out), refitted);
    }

    const CliRun json = Cli("--refit --json --hours 3 -", testing::MessageOf(omm::OmmFormat::Json, {kGeostationary, kSpaceStation}));
    ASSERT_EQ(json.status, 0) << json.err;
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["records"][0]["refitted"], true);
    EXPECT_EQ(report["records"][0]["modifiedRaan"], "139.7699");
    EXPECT_GT(report["records"][0]["plainShiftDistanceMetres"].get<double>(), 1000.0);
    EXPECT_LT(report["records"][0]["writtenDistanceMetres"].get<double>(), 100.0);
    EXPECT_EQ(report["records"][1]["refitted"], false);
    EXPECT_LT(report["records"][1]["writtenDistanceMetres"].get<double>(), 20.0);
}

// Finer values are fitted to their own decimals and written with as many; the element
// set's lines carry them rounded to the set's own.
TEST_F(RefitTest, ARecordsDecimalsAreKept) {
    OmmFields fine = kGeostationary;
    const std::vector<std::pair<std::string, std::string>> kFiner = {
        {"MEAN_MOTION", "1.0027123400"},        {"ECCENTRICITY", "0.000198700000"},
        {"INCLINATION", "0.05120000"},          {"RA_OF_ASC_NODE", "85.12340000"},
        {"ARG_OF_PERICENTER", "301.23450000"},  {"MEAN_ANOMALY", "150.12340000000000000000"}};
    for (auto& [name, value] : fine) {
        for (const auto& [finer, text] : kFiner) {
            if (name == finer) value = text;
        }
    }
    const CliRun run = Cli("--refit --json --hours 3 -", testing::MessageOf(omm::OmmFormat::Json, {fine}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["records"][0]["refitted"], true);
    EXPECT_LT(report["records"][0]["writtenDistanceMetres"].get<double>(), 0.01);
    // A parser keeps a number only as a double: the decimals are read from the text itself.
    const std::string message = report["adjusted"];
    const auto decimals = [](const std::string& text) { return text.size() - text.find('.') - 1; };
    for (const auto& [name, text] : kFiner) {
        SCOPED_TRACE(name);
        const std::size_t at = message.find("\"" + name + "\": ") + name.size() + 4;
        const std::string written = message.substr(at, message.find_first_of(",\n", at) - at);
        EXPECT_EQ(decimals(written), decimals(text)) << written;
    }
    const std::string line2 = nlohmann::json::parse(message)[0]["TLE_LINE2"];
    EXPECT_NE(line2, Lines(Cli("--hours 3 -", Titled(kDeepSpaceSets[3])).out)[2]);
    EXPECT_EQ(StoredChecksum(line2), ExpectedChecksum(line2));
}

// A run that fails on a bad set or record writes nothing: its refit warnings go unsaid, its
// warnings about the input come first and its errors, counted as they are, last.
TEST_F(RefitTest, ARunThatFailsEndsWithItsErrorAndSaysNothingOfRefits) {
    std::string badRaan = kNearEarthSets[0].line2;
    badRaan.replace(17, 8, " 8x.1234");
    badRaan[68] = ExpectedChecksum(badRaan);
    std::string badChecksum = kNearEarthSets[0].line2;
    badChecksum[68] = badChecksum[68] == '0' ? '1' : '0';
    std::string catalog;
    for (int k = 0; k < 12; ++k) catalog += Titled(orbit::testing::kOutOfReach);
    catalog += Titled({"bad RAAN", kNearEarthSets[0].line1, badRaan.c_str()});
    catalog += Titled({"bad checksum", kNearEarthSets[0].line1, badChecksum.c_str()});
    for (int k = 0; k < 11; ++k) catalog += Titled({"bad RAAN", kNearEarthSets[0].line1, badRaan.c_str()});
    const CliRun run = Cli("--refit --check --hours 3 -", catalog);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> messages = Lines(run.err);
    ASSERT_EQ(messages.size(), 12u) << run.err;
    EXPECT_THAT(messages[0], HasSubstr("warning: standard input: element set at line 40: line 2 checksum"));
    EXPECT_EQ(messages[1], "velmora-cli: standard input: line 39: the RAAN field ' 8x.1234' is not a number");
    EXPECT_EQ(messages[11], "velmora-cli: \u2026 and 2 more");
    EXPECT_THAT(run.err, Not(HasSubstr("refitted")));

    // A message alike: a record that is not refitted beside one that refuses the message.
    OmmFields unrefitted = kGeostationary, unreadable = kGeostationary;
    std::erase_if(unrefitted, [](const auto& field) { return field.first == "MEAN_ANOMALY"; });
    for (auto& [name, text] : unreadable) {
        if (name == "MEAN_MOTION") text = "1.0027x";
    }
    const std::string message = testing::MessageOf(omm::OmmFormat::Kvn, {unrefitted, unreadable});
    EXPECT_THAT(Cli("--refit --hours 3 -", testing::MessageOf(omm::OmmFormat::Kvn, {unrefitted})).err,
                HasSubstr("not refitted, the plain shift is kept: it has no MEAN_ANOMALY"));
    const CliRun refused = Cli("--refit --hours 3 -", message);
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(Lines(refused.err).size(), 1u) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("MEAN_MOTION '1.0027x' is not a decimal number"));
}

// A record that lacks a value, whose epoch an element set cannot name, or whose element-set
// lines say another orbit than its fields, is moved as without --refit and named; a value that is there but cannot be read or edited in
// place refuses the message, as a bad EPOCH does, and nothing is written.
TEST_F(RefitTest, ARecordThatCannotBeRefittedIsNamed) {
    const auto with = [](const std::string& field, const std::string& value) {
        OmmFields record = kGeostationary;
        for (auto& [name, text] : record) {
            if (name == field) text = value;
        }
        if (value.empty()) {
            record.erase(std::find_if(record.begin(), record.end(), [&](const auto& f) { return f.first == field; }));
        }
        return record;
    };
    const struct {
        const char* name;
        omm::OmmFormat form;
        OmmFields record;
        int status;
        std::string message;
    } kCases[] = {
        {"no MEAN_MOTION", omm::OmmFormat::Kvn, with("MEAN_MOTION", ""), 0,
         "velmora-cli: warning: standard input: record 1 (line 1, OBJECT_NAME GEO, NORAD_CAT_ID 55841): not refitted, "
         "the plain shift is kept: it has no MEAN_MOTION\n"},
        {"an epoch after 2056", omm::OmmFormat::Xml, with("EPOCH", "2057-01-01T00:00:00.0"), 0,
         "not refitted, the plain shift is kept: its EPOCH lies outside 1957-2056, the years an element set's epoch "
         "can name\n"},
        {"moved before 1957", omm::OmmFormat::Csv, with("EPOCH", "1957-01-01T01:00:00.0"), 0,
         "not refitted, the plain shift is kept: its EPOCH moved, 1956-12-31T23:00:00.0, lies outside 1957-2056"},
        {"element-set lines of another orbit", omm::OmmFormat::Kvn,
         with("TLE_LINE2", "2 55841  27.0000  85.1234 0001987 301.2345 150.1234  2.00271234 12345"), 0,
         "record 1 (line 1, OBJECT_NAME GEO, NORAD_CAT_ID 55841): not refitted, the plain shift is kept: its "
         "TLE_LINE2 disagrees with its INCLINATION and MEAN_MOTION, and which one to fit is not known\n"},
        {"a mean motion that is no number", omm::OmmFormat::Csv, with("MEAN_MOTION", "1.0027x"), 1,
         "velmora-cli: standard input: record 1 (line 2, OBJECT_NAME GEO, NORAD_CAT_ID 55841): MEAN_MOTION '1.0027x' "
         "is not a decimal number\n"},
        {"a drag term that is no number", omm::OmmFormat::Kvn, with("BSTAR", "0.0 1/ER"), 1,
         "BSTAR '0.0 1/ER' is not a decimal number\n"},
        {"an inclination written with a reference", omm::OmmFormat::Xml, with("INCLINATION", "0.05&#49;2"), 1,
         "INCLINATION is written with escapes or character references; write it out plainly\n"},
        {"a drag term written with a reference", omm::OmmFormat::Xml, with("BSTAR", "0.000&#49;"), 1,
         "BSTAR is written with escapes or character references; write it out plainly\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string message = testing::MessageOf(c.form, {c.record});
        const CliRun plain = Cli("--hours -2 -", message);
        ASSERT_EQ(plain.status, 0) << plain.err;
        const std::string out = folder.Write("out", "previous");
        const CliRun run = Cli("--refit --hours -2 -o " + Quoted(out) + " -", message);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(out), c.status == 0 ? plain.out : "previous");
    }

    // Written twice, in JSON: refused with --refit only.
    const std::string twice = testing::MessageOf(omm::OmmFormat::Json, {kGeostationary});
    const std::string doubled = twice.substr(0, twice.rfind('}')) + ",\n    \"MEAN_ANOMALY\": 1.0\n  }\n]\n";
    EXPECT_EQ(Cli("--hours -2 -", doubled).status, 0);
    const CliRun refused = Cli("--refit --hours -2 -", doubled);
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("MEAN_ANOMALY appears twice"));
}

}  // namespace
}  // namespace velmora
