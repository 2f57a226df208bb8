// velmora-cli on mean-elements messages: the form told by content or --format, the time
// options, the report, and refusals that write nothing.

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "cli_runner.h"
#include "omm/format_detection.h"
#include "omm_fixtures.h"
#include "temp_folder.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::kAllForms;
using testing::MessageIn;
using testing::ReadBytes;
using testing::TempFolder;

using testing::CliRun;

class OmmCliTest : public testing::CliRunner {};

const testing::OmmValues kIss{"2024-01-17T03:44:17.946336", "247.4627"};
const testing::OmmValues kIssMoved{"2024-01-17T05:14:17.946336", "270.0243"};

TEST_F(OmmCliTest, TellsEachFormByItsContent) {
    for (omm::OmmFormat form : kAllForms) {
        SCOPED_TRACE(static_cast<int>(form));
        const std::string file = folder.Write("catalog.txt", MessageIn(form, {kIss, kIss}));
        for (const std::string& source : {Quoted(file), std::string("-")}) {
            const CliRun run = Cli("--hours 1 --minutes 30 " + source, MessageIn(form, {kIss, kIss}), true);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, MessageIn(form, {kIssMoved, kIssMoved}));
            EXPECT_EQ(run.err, "");
        }
    }
    // An element set still goes its own way, read whole from a pipe or a file.
    const CliRun tle = Cli("--hours 1 --minutes 30 -", testing::kWorkedExample, true);
    EXPECT_EQ(tle.status, 0);
    EXPECT_THAT(tle.out, HasSubstr(testing::Line1("08", "123.51928902")));
    const std::string bracketTitle = "[ISS]\n" + testing::Line1("08", "123.45678901") + "\n" +
                                     testing::Line2("247.4627") + "\n";
    EXPECT_THAT(Cli("--minutes 90 -", bracketTitle).out, HasSubstr("270.0243"));
}

TEST_F(OmmCliTest, FormatOverridesTheGuess) {
    const std::string kvn = MessageIn(omm::OmmFormat::Kvn, {kIss});
    EXPECT_EQ(Cli("--format kvn --minutes 90 -", kvn).out, MessageIn(omm::OmmFormat::Kvn, {kIssMoved}));
    // Taken for an element set, its columns are moved where an element set has its fields.
    EXPECT_NE(Cli("--format tle --minutes 90 -", kvn).out, MessageIn(omm::OmmFormat::Kvn, {kIssMoved}));
    const CliRun asJson = Cli("--format json --minutes 90 -", kvn);
    EXPECT_EQ(asJson.status, 1);
    EXPECT_THAT(asJson.err, HasSubstr("not a mean-elements message in json: line 1, column 1"));
    EXPECT_EQ(Cli("--format yaml -", kvn).status, 2);
}

TEST_F(OmmCliTest, NowMovesEachRecordToTheInstantFromItsOwnEpoch) {
    const std::string json = MessageIn(omm::OmmFormat::Json, {kIss, {"2024-01-10T00:00:00.5", "10.0000"}});
    const CliRun run = Cli("--now 2024-02-01T00:00:00Z --json -", json);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["form"], "json");
    EXPECT_EQ(report["mode"], "real-time");
    ASSERT_EQ(report["records"].size(), 2u);
    EXPECT_EQ(report["records"][0]["modifiedEpoch"], "2024-01-31T23:59:59.946336");  // the nearest
    EXPECT_EQ(report["records"][1]["modifiedEpoch"], "2024-02-01T00:00:00.5");       // a half goes up
    EXPECT_EQ(report["records"][1]["shiftSeconds"], 22 * 86400);
    EXPECT_EQ(report["records"][0]["objectName"], "ISS (ZARYA)");
    EXPECT_EQ(report["records"][0]["originalRaan"], "247.4627");
    EXPECT_THAT(report["adjusted"].get<std::string>(), HasSubstr("\"2024-01-31T23:59:59.946336\""));
}

TEST_F(OmmCliTest, FromToAndOutputFile) {
    const std::string csv = MessageIn(omm::OmmFormat::Csv, {kIss});
    const std::string out = folder.Path("moved.csv");
    const CliRun run =
        Cli("--from 2024-03-01T10:00:00Z --to 2024-03-01T11:30:00Z -o " + Quoted(out) + " -", csv);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(out), MessageIn(omm::OmmFormat::Csv, {kIssMoved}));
}

TEST_F(OmmCliTest, ARefusedRecordWritesNothing) {
    const std::string xml = MessageIn(omm::OmmFormat::Xml, {kIss, {"2024-13-01T00:00:00", "1.0", "BAD", "7"}});
    const std::string out = folder.Write("out.xml", "previous");
    const CliRun run = Cli("--hours 1 -o " + Quoted(out) + " -", xml);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("velmora-cli: standard input: record 2 (line "));
    EXPECT_THAT(run.err, HasSubstr("OBJECT_NAME BAD, NORAD_CAT_ID 7): EPOCH '2024-13-01T00:00:00'"));
    EXPECT_EQ(ReadBytes(out), "previous");

    const CliRun malformed = Cli("--hours 1 --json -", "[{\"EPOCH\": }]");
    EXPECT_EQ(malformed.status, 1);
    EXPECT_EQ(malformed.out, "");
    EXPECT_THAT(malformed.err, HasSubstr("line 1, column 12: Invalid value"));
}


// A catalog of bad records: a few are named, each with its own line, then a count; a
// long catalog is not read once for every record it names.
TEST_F(OmmCliTest, ManyRefusedRecordsAreNamedWithTheirLinesThenCounted) {
    constexpr int kRecords = 4000;
    std::vector<testing::OmmValues> records;
    for (int i = 0; i < kRecords; ++i) records.push_back({"2024-13-01T00:00:00", "1.0", "SAT", std::to_string(i)});
    const std::string json = MessageIn(omm::OmmFormat::Json, records);
    const auto lineOfRecord = [&json](int number) {  // the line of the record's opening brace
        std::size_t brace = 0;
        for (int i = 0; i < number; ++i) brace = json.find('{', brace + 1);
        return 1 + std::count(json.begin(), json.begin() + static_cast<std::ptrdiff_t>(brace), '\n');
    };
    const CliRun run = Cli("--hours 1 -", json);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("record 1 (line 1, OBJECT_NAME SAT, NORAD_CAT_ID 0): EPOCH"));
    EXPECT_THAT(run.err, HasSubstr("record 10 (line " + std::to_string(lineOfRecord(10)) +
                                   ", OBJECT_NAME SAT, NORAD_CAT_ID 9): EPOCH"));
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr("record 11 ")));
    EXPECT_THAT(run.err, HasSubstr("velmora-cli: standard input: \u2026 and " + std::to_string(kRecords - 10) + " more\n"));
}

// A message larger than the first block read from a pipe arrives whole.
TEST_F(OmmCliTest, ALargeMessageFromAPipeMovesAsFromAFile) {
    std::vector<testing::OmmValues> records(5000, kIss);  // about 2.5 MiB of JSON
    const std::string json = MessageIn(omm::OmmFormat::Json, records);
    ASSERT_GT(json.size(), std::size_t{1} << 21);
    const CliRun piped = Cli("--hours 1 --minutes 30 -", json, true);
    const CliRun redirected = Cli("--hours 1 --minutes 30 -", json, false);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, redirected.out);
    EXPECT_EQ(piped.out, MessageIn(omm::OmmFormat::Json, std::vector<testing::OmmValues>(5000, kIssMoved)));
}

// A message in a file is read from wherever standard input stands in it (here past a
// first part that is no message) to the file's end, wherever that falls.
TEST_F(OmmCliTest, AMessageIsReadFromWhereStandardInputStands) {
    constexpr std::size_t kPage = 4096;
    const struct {
        const char* name;
        std::size_t skipped;  // bytes before the message, read by dd before velmora-cli starts
        std::size_t size;     // of the whole file
    } kCases[] = {
        {"from the start, ending a page", 0, 2 * kPage},
        {"within the first page", 7, 2 * kPage},
        {"past the first page, ending a page", kPage + 100, 3 * kPage},
        {"past the first page", kPage + 100, 3 * kPage - 1},
    };
    for (omm::OmmFormat form : {omm::OmmFormat::Json, omm::OmmFormat::Xml}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " in " + omm::FormatName(form));
            const std::string message = MessageIn(form, {kIss});
            const std::string moved = MessageIn(form, {kIssMoved});
            // Blanks after the message fill the file to its size; they are part of the text.
            const std::string blanks(c.size - c.skipped - message.size(), ' ');
            const std::string file = folder.Write("message", std::string(c.skipped, 'x') + message + blanks);
            const std::string skip =
                c.skipped == 0 ? "" : "dd bs=" + std::to_string(c.skipped) + " count=1 of=/dev/null 2>/dev/null; ";
            const std::string command = "{ " + skip + "'" + VELMORA_CLI_PATH + "' --hours 1 --minutes 30 -; } < " +
                                        Quoted(file) + " > " + Quoted(folder.Path("stdout")) + " 2> " +
                                        Quoted(folder.Path("stderr"));
            const int raw = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(raw));
            EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadBytes(folder.Path("stderr"));
            EXPECT_EQ(ReadBytes(folder.Path("stdout")), moved + blanks);
        }
    }
}


// Inputs as users bring them. Each is told by its content and moved in place by
// --hours 1 --minutes 30: only the epoch and the RAAN change.
class RealWorldInputTest : public OmmCliTest {};

TEST_F(RealWorldInputTest, EachIsToldAndMovedInPlace) {
    const std::string epoch = kIss.epoch, raan = kIss.raan;
    const std::string set = testing::Line1("08", "123.45678901") + "\n" + testing::Line2("247.4627") + "\n";
    const std::string csvHeader =
        "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,ORIGINATOR,OBJECT_NAME,OBJECT_ID,CENTER_NAME,REF_FRAME,TIME_SYSTEM,"
        "MEAN_ELEMENT_THEORY,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE";
    const std::string csvRow = "2.0,GENERATED VIA API,2024-01-17T12:00:00,18 SPCS,ISS (ZARYA),1998-067A,EARTH,TEME,UTC,"
                               "SGP4," + epoch + ",15.49,.0004,51.64," + raan;
    const struct {
        const char* name;
        std::string input;
        std::vector<std::pair<std::string, std::string>> changes;
    } kCases[] = {
        {"CSV headed by CCSDS_OMM_VERS", csvHeader + "\r\n" + csvRow + "\r\n", {{epoch, kIssMoved.epoch}, {raan, kIssMoved.raan}}},
        {"the same with CR line ends", csvHeader + "\r" + csvRow + "\r", {{epoch, kIssMoved.epoch}, {raan, kIssMoved.raan}}},
        {"KVN opened by a COMMENT", "COMMENT made by hand\n" + MessageIn(omm::OmmFormat::Kvn, {kIss}),
         {{epoch, kIssMoved.epoch}, {raan, kIssMoved.raan}}},
        {"KVN with CR line ends", "CCSDS_OMM_VERS = 2.0\rOBJECT_NAME = ISS\rEPOCH = " + epoch + "\rRA_OF_ASC_NODE = " +
                                      raan + " [deg]\r",
         {{epoch, kIssMoved.epoch}, {raan, kIssMoved.raan}}},
        {"an element set titled <ISS>", "<ISS>\n" + set, {{"123.45678901", "123.51928902"}, {"247.4627", "270.0243"}}},
        {"an element set without a title after a byte-order mark", "\xEF\xBB\xBF" + set,
         {{"123.45678901", "123.51928902"}, {"247.4627", "270.0243"}}},
        {"an element set with a title after a byte-order mark", "\xEF\xBB\xBFISS\r\n" + set,
         {{"123.45678901", "123.51928902"}, {"247.4627", "270.0243"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.input;
        for (const auto& [from, to] : c.changes) expected.replace(expected.find(from), from.size(), to);
        const CliRun run = Cli("--hours 1 --minutes 30 -", c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected);
    }
}

// --form takes the file's bytes as the desktop does: a byte-order mark is part of the
// title line it opens.
TEST_F(RealWorldInputTest, TheFormKeepsAByteOrderMarkInItsTitle) {
    const std::string set = testing::Line1("08", "123.45678901") + "\n" + testing::Line2("247.4627");
    const CliRun run = Cli("--form --hours 1 --minutes 30 -", "\xEF\xBB\xBFISS\n" + set);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\xEF\xBB\xBFISS\n" + testing::Line1("08", "123.51928902") + "\n" + testing::Line2("270.0243"));
}

// XML that is not well formed, or holds records where the reader does not look, is
// refused whole: never a part moved with success.
TEST_F(RealWorldInputTest, XmlThatIsNotUnderstoodWritesNothing) {
    const std::string message = MessageIn(omm::OmmFormat::Xml, {kIss});
    const std::string omm = message.substr(message.find("<omm "), message.find("</ndm>") - message.find("<omm "));
    const struct {
        const char* name;
        std::string input;
        const char* message;
    } kCases[] = {
        {"an omm inside an unknown element", "<ndm>" + omm + "<wrapper>" + omm + "</wrapper></ndm>",
         "<EPOCH> at ndm/wrapper/omm/body/segment/data/meanElements lies outside"},
        {"two root elements", omm + omm, "a second root element <omm>"},
        {"a raw ampersand", "<ndm>" + omm + "<X>A & B</X></ndm>", "a lone &"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.Write("out.xml", "previous");
        const CliRun run = Cli("--hours 1 -o " + Quoted(out) + " -", c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("velmora-cli: standard input: not a mean-elements message in xml: line "));
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(out), "previous");
    }
}

}  // namespace
}  // namespace velmora
