// Mean-elements messages in their four forms: the same sets moved as element sets and
// as messages agree; every byte outside the two values stays; malformed text and
// unusable records are refused with the record named.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/catalog_conversion.h"
#include "core/tle_layout.h"
#include "omm/document_shift.h"
#include "omm/form_detection.h"
#include "omm_fixtures.h"
#include "tle_fixtures.h"

namespace velmora::omm {
namespace {

using ::testing::HasSubstr;
using testing::kAllForms;
using testing::MessageIn;
using testing::OmmValues;

// The whole text moved, or the problems joined.
std::string Moved(OmmForm form, const std::string& text, std::int64_t seconds) {
    // Unusable records come back in the shift's problems, while malformed text raises
    // OmmFormatError, which passes through here to the caller.
    ShiftPlan plan;
    plan.shiftSeconds = seconds;
    std::string moved = text;
    const DocumentShift shift = ShiftDocument(form, moved, plan);
    std::string problems;
    // Each problem ends in a newline, so a test can match two in sequence, as the KVN case with
    // two bad records does.
    for (const std::string& problem : shift.problems) problems += problem + "\n";
    // One problem is enough to refuse the whole text. The prefix lets a test tell a refusal from a
    // moved message.
    return problems.empty() ? shift.Adjusted(moved) : "refused: " + problems;
}

// The element set moved by the element-set conversion: its year, epoch and RAAN fields.
struct TleFields {
    // The full year, not the two digits of the field.
    int year;
    double day;
    // Held without the leading blanks of the fixed-width field, so it compares directly with the
    // text in a message.
    std::string raan;
};
TleFields MovedAsTle(const std::string& year, const std::string& epoch, const std::string& raan,
                     std::int64_t seconds) {
    // The set goes through the catalog reader instead of being adjusted as a bare string, so the
    // result is what the element-set conversion gives for a set read from a catalog.
    const std::string text = testing::Line1(year, epoch) + "\n" + testing::Line2(raan);
    StringSource source(text);
    CatalogReader reader(source);
    CatalogSet set;
    reader.Next(set);
    // AdjustCatalogSet writes through a raw pointer, so the buffer has to have its size
    // beforehand. It gets the length of the input set.
    std::string out(set.Text().size(), '\0');
    AdjustCatalogSet(set, TimeChange::Of(seconds), false, out.data());
    // The lines are split at the first newline because the field positions count from the start of
    // a line, not of the set.
    const std::string line1 = out.substr(0, out.find('\n')), line2 = out.substr(out.find('\n') + 1);
    std::string raanText(FieldText(line2, kRaanField));
    // A value below 100 is padded on the left, as in " 10.0000", while a message holds "10.0000".
    raanText.erase(0, raanText.find_first_not_of(' '));
    // The two digits are read as a year of this century: 08 gives 2008. A set from before 2000
    // would get the wrong year here, so the cases stay at 2000 or later.
    return TleFields{2000 + std::stoi(std::string(FieldText(line1, kYearField))),
                     std::stod(std::string(FieldText(line1, kEpochField))), raanText};
}

// The year and fractional day of year of a calendar EPOCH, by the standard calendar.
std::pair<int, double> DayOfYear(const std::string& epoch) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    // All six parts must be read. The pattern takes year, month and day, so an EPOCH written with
    // a day of the year, such as 2008-123T10:57:46, does not fit this helper.
    EXPECT_EQ(std::sscanf(epoch.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second), 6);
    using namespace std::chrono;
    // Both dates become day counts, so the subtraction takes care of month lengths and leap days.
    const sys_days date{std::chrono::year(year) / month / day};
    const sys_days newYear{std::chrono::year(year) / January / 1};
    // 1 January is day 1, not 0. From there to 2 May 2008 is 122 days, 29 February included, which
    // gives day 123.
    const double days = static_cast<double>((date - newYear).count()) + 1;
    // For 10:57:46.570464 the sum is 39466.570464 seconds, or 0.45678901 of a day, so 2 May 2008
    // at that time returns 123.45678901.
    return {year, days + (hour * 3600 + minute * 60 + second) / 86400.0};
}

// Moves each set once by the element-set conversion and once in each message form, then compares
// the year, the day and the RAAN text. A change to the time or angle arithmetic of only one side
// shows up here.
TEST(OmmFormsTest, SameSetsAsElementSetAndAsMessageAgree) {
    // The field and the calendar EPOCH of a case must name the same instant, or the comparison
    // means nothing: 366.99999999 in leap year 2024 is 31 December at 23:59:59.999136. The angles
    // turn by about 15.0411 degrees an hour, so 359.0000 passes 360 and ends near 14.0411, and
    // 0.5000 falls below 0 and ends near 345.4589.
    const struct {
        const char* year;
        const char* epochField;
        const char* epoch;  // the same instant as a calendar EPOCH
        const char* raanField;
        // The shift in seconds. The largest, 36000000, is 416 days and 16 hours and carries an
        // epoch of January 2024 into March 2025.
        std::int64_t seconds;
    } kCases[] = {
        {"08", "123.45678901", "2008-05-02T10:57:46.570464", "247.4627", 5400},
        {"08", "123.45678901", "2008-05-02T10:57:46.570464", "247.4627", -7185},
        {"07", "365.50000000", "2007-12-31T12:00:00.000000", " 10.0000", 86400},  // into the next year
        {"24", "060.25000000", "2024-02-29T06:00:00.000000", "359.0000", 3600},   // leap day, RAAN past 360
        {"24", "366.99999999", "2024-12-31T23:59:59.999136", "  0.5000", -3600},  // RAAN below 0
        {"24", "017.15576326", "2024-01-17T03:44:17.945664", "123.4567", 36000000},
        {"24", "017.15576326", "2024-01-17T03:44:17.945664", "123.4567", 1},
    };
    for (const auto& c : kCases) {
        const TleFields tle = MovedAsTle(c.year, c.epochField, c.raanField, c.seconds);
        // The field's padding is removed before the value goes into a message. Both sides then
        // start from the same number, and the RAAN texts can be compared as strings.
        std::string raanRead = c.raanField;
        raanRead.erase(0, raanRead.find_first_not_of(' '));
        for (OmmForm form : kAllForms) {
            SCOPED_TRACE(std::string(c.epoch) + " + " + std::to_string(c.seconds) + " s as " +
                         std::to_string(static_cast<int>(form)));
            // The inner braces make one record with the default name and catalog number, which is
            // why exactly one record is expected back.
            const std::string moved = Moved(form, MessageIn(form, {{c.epoch, raanRead}}), c.seconds);
            OmmRecords records;
            // The moved text is read again by the reader under test, so the output also has to be
            // a message that the reader accepts.
            ReadOmmRecords(form, moved, [&records](const OmmRecord& record) { records.push_back(record); });
            ASSERT_EQ(records.size(), 1u) << moved;
            // The values are taken out of the moved text itself, as written there, so that the
            // next check can put them back unchanged.
            const std::string epoch(records[0].epoch->In(moved)), raan(records[0].raan->In(moved));
            // The template is filled with the two values just read. If the move had touched
            // another byte, the rebuilt message would differ from the moved one.
            EXPECT_EQ(moved, MessageIn(form, {{epoch, raan}}));  // nothing else changed
            EXPECT_EQ(raan, tle.raan);
            // The element set carries the 1e-8 day of its epoch display; to its last digit
            // the epochs are the same.
            const auto [year, day] = DayOfYear(epoch);
            EXPECT_EQ(year, tle.year);
            // Moving 123.45678901 by 5400 s adds 0.0625 and gives 123.51928901, but the moved set
            // shows 123.51928902, hence the added 1e-8. The bound is half a unit of the eighth
            // decimal for rounding, plus 1e-11 for the arithmetic in doubles.
            EXPECT_LE(std::fabs(tle.day - (day + 1e-8)), 0.5e-8 + 1e-11) << epoch << " vs " << tle.day;
        }
    }
}

// Two records in one array differ in how they write the same things: a day-of-year against a
// calendar EPOCH, a quoted against a bare RAAN, and the two fields in opposite order. Each has to
// move and keep its own style.
TEST(OmmFormsTest, EveryRecordMovesAndTheTleLinesWithIt) {
    // The first record also carries its element set as TLE lines. Line1 and Line2 build them, so
    // their epoch and RAAN start in step with the record's own fields.
    const std::string json =
        "[{\"OBJECT_NAME\":\"A\",\"EPOCH\":\"2008-123T10:57:46.570464\",\"RA_OF_ASC_NODE\":\"247.4627\","
        "\"TLE_LINE0\":\"0 A\",\"TLE_LINE1\":\"" + testing::Line1("08", "123.45678901") + "\",\"TLE_LINE2\":\"" +
        testing::Line2("247.4627") + "\"},\n{\"OBJECT_NAME\":\"B\",\"RA_OF_ASC_NODE\":2.474627e2,"
        "\"EPOCH\":\"2008-05-02T10:57:46Z\"}]";
    // The bare 2.474627e2 comes out as 270.0243: six decimals less an exponent of 2 leave four.
    // The EPOCH without a fraction gets none, and its Z stays. The TLE epoch ends in 02 although
    // the plain sum ends in 01.
    const std::string expected =
        "[{\"OBJECT_NAME\":\"A\",\"EPOCH\":\"2008-123T12:27:46.570464\",\"RA_OF_ASC_NODE\":\"270.0243\","
        "\"TLE_LINE0\":\"0 A\",\"TLE_LINE1\":\"" + testing::Line1("08", "123.51928902") + "\",\"TLE_LINE2\":\"" +
        testing::Line2("270.0243") + "\"},\n{\"OBJECT_NAME\":\"B\",\"RA_OF_ASC_NODE\":270.0243,"
        "\"EPOCH\":\"2008-05-02T12:27:46Z\"}]";
    EXPECT_EQ(Moved(OmmForm::Json, json, 5400), expected);
}

// Each case surrounds the two values with details that a parse and rewrite would lose: a
// byte-order mark, tabs, blanks, CR LF or lone CR line ends, escapes, quotes and comments. Several
// also hold a second EPOCH that is not the record's own and must stay.
TEST(OmmFormsTest, BytesOutsideTheValuesStay) {
    // +1 h 30 min: the EPOCH and RAAN of the worked example.
    const std::string kEpoch = "2024-01-17T03:44:17.946336Z", kMovedEpoch = "2024-01-17T05:14:17.946336Z";
    // In 5400 s the RAAN grows by about 22.5616 degrees, a rate of 360.9856 degrees a day, which
    // is the Earth's rotation against the stars.
    const std::string kRaan = "247.4627", kMovedRaan = "270.0243";
    const struct {
        OmmForm form;
        std::string text;
    } kCases[] = {
        {OmmForm::Json,
         "\xEF\xBB\xBF{ \"COMMENT\":\"x\" , \"EPOCH\" :\t\"" + kEpoch + "\",\r\n  \"RA_OF_ASC_NODE\":\"" + kRaan +
             "\", \"EXTRA\": {\"EPOCH\": \"stays\", \"RA_OF_ASC_NODE\": 1},\r\n \"OBJECT_NAME\": \"\\u03A9 \xCE\xA9\", "
             "\"NORAD_CAT_ID\":\"25544\", \"MEAN_MOTION\": \"15.5\" }\r\n"},
        {OmmForm::Csv, "\"OBJECT_NAME\",EXTRA,\"EPOCH\",RA_OF_ASC_NODE\r\n\"SAT, \"\"ONE\"\"\",,\"" + kEpoch + "\", " +
                           kRaan + "\r\n"},
        {OmmForm::Xml, "<?xml version=\"1.0\"?>\r\n<!-- a comment with <EPOCH>1999-01-01T00:00:00</EPOCH> -->\r\n"
                       "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"><body><segment><metadata>"
                       "<OBJECT_NAME><![CDATA[A & B]]></OBJECT_NAME></metadata><data><meanElements>\r\n"
                       "  <EPOCH>\r\n    " + kEpoch + "\r\n  </EPOCH> <!-- kept -->\r\n"
                       "  <RA_OF_ASC_NODE units=\"deg\">" + kRaan + "</RA_OF_ASC_NODE>\r\n"
                       "</meanElements><userDefinedParameters><USER_DEFINED parameter=\"X\">1</USER_DEFINED>"
                       "</userDefinedParameters></data></segment></body></omm>"},
        {OmmForm::Kvn, "COMMENT leading comment\r\n  CCSDS_OMM_VERS   =   2.0\r\nCOMMENT EPOCH = 1999\r\n"
                       "OBJECT_NAME = A B\r\nEPOCH\t=\t" + kEpoch + "\r\nRA_OF_ASC_NODE = " + kRaan +
                       "   [deg]  \r\nUSER_DEFINED_X = 1\r\n"},
        {OmmForm::Kvn, "COMMENT CR line ends\rCCSDS_OMM_VERS = 2.0\rEPOCH = " + kEpoch + "\rRA_OF_ASC_NODE = " + kRaan +
                           " [deg]\r\rMEAN_MOTION = 15.5\r"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::string expected = c.text;
        // Only the first occurrence is replaced, so a new case must not hold these exact texts
        // earlier than the real fields; the decoys use other values. If a case lacks one of them,
        // find gives npos and replace throws.
        expected.replace(expected.find(kEpoch), kEpoch.size(), kMovedEpoch);
        expected.replace(expected.find(kRaan), kRaan.size(), kMovedRaan);
        EXPECT_EQ(Moved(c.form, c.text, 5400), expected);
    }
}

// These texts fail as documents, so the reader throws instead of reporting a problem with one
// record.
TEST(OmmFormsTest, MalformedTextIsRefusedWithItsPlace) {
    // Lines and columns count from 1. In the first case the second line has its comma at column
    // 23, and the message points to column 24, the brace found where a name was due. The zero-byte
    // case passes an explicit length, because a string made from the bare literal would end at the
    // zero.
    const struct {
        OmmForm form;
        std::string text;
        // A part of the expected message, so a case can fix the place, the reason or both without
        // repeating the full wording.
        const char* message;
    } kCases[] = {
        {OmmForm::Json, "[{\"EPOCH\": \"2024-01-01T00:00:00\",\n \"RA_OF_ASC_NODE\": 1.0,}]", "line 2, column 24: Missing a name"},
        {OmmForm::Json, "[{\"EPOCH\": \"2024-01-01T00:00:00\"", "line 1"},
        {OmmForm::Json, "[{\"EPOCH\": \"2024\xFF\"}]", "encoding"},
        {OmmForm::Json, "[{\"EPOCH\": \"x\"}] [", "root"},
        {OmmForm::Json, "[{\"EPOCH\": \"x\"}, 3]", "element 2 of the array is not an object"},
        {OmmForm::Json, "[]", "no mean-elements record"},
        {OmmForm::Json, std::string("[{\"EPOCH\": \"x\"}]\0garbage", 25), "zero byte"},
        {OmmForm::Json, "\"EPOCH\"", "neither an object nor an array"},
        {OmmForm::Json, "[{\"EPOCH\": " + std::string(100000, '[') + std::string(100000, ']') + "}]",
         "nested more than 256 deep"},
        {OmmForm::Csv, "EPOCH,INCLINATION\r\n2024-01-01T00:00:00,51\r\n", "names no RA_OF_ASC_NODE column"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE\r\n2024-01-01T00:00:00\r\n", "line 2, column 1: a row of 1 fields"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE\r\n\"2024-01-01T00:00:00,1\r\n", "without its closing quote"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE\r\n2024\"01,1\r\n", "a quote inside a field"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE\r\n\"2024\"x,1\r\n", "after the closing quote"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE\r\n", "no mean-elements record"},
        {OmmForm::Xml, "<omm><body><segment></body></omm>", "line 1"},
        {OmmForm::Xml, "<foo><omm/></foo>", "root element is <foo>"},
        {OmmForm::Xml, "<ndm></ndm>", "no mean-elements record"},
        {OmmForm::Kvn, "CCSDS_OMM_VERS = 2.0\nEPOCH 2024-01-01T00:00:00\n", "line 2, column 1: not a line"},
        {OmmForm::Kvn, "OBJECT_NAME = X\nCCSDS_OMM_VERS = 2.0\n", "before the first CCSDS_OMM_VERS"},
        {OmmForm::Kvn, "CCSDS_OMM_VERS = 2.0\nRA_OF_ASC_NODE = 10.0 deg\n", "units in brackets"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        try {
            ReadOmmRecords(c.form, c.text, [](const OmmRecord&) {});
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const OmmFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// A usable record comes first and a bad one second. The refusal has to name the second alone, by
// position, name and catalog number, and the moved text of the first must not come out either.
TEST(OmmFormsTest, UnusableRecordsAreNamedAndNothingIsMoved) {
    const OmmValues good{"2024-01-17T03:44:17.946336", "247.4627", "GOOD", "1"};
    // 30 February does not exist, 1e999 overflows a double, and the last epoch is valid as written
    // but lies in the year 10000 once 7200 s are added. The last case thus fails by the shift and
    // not by the reading.
    const struct {
        OmmValues bad;
        const char* message;
    } kCases[] = {
        {{"2024-02-30T00:00:00", "247.4627", "SAT B", "99999"}, "EPOCH '2024-02-30T00:00:00' is not a UTC date-time"},
        {{"2024-01-17T03:44:17", "north", "SAT B", "99999"}, "RA_OF_ASC_NODE 'north' is not a decimal number"},
        {{"2024-01-17T03:44:17", "1e999", "SAT B", "99999"}, "beyond the range"},
        {{"9999-12-31T23:00:00", "247.4627", "SAT B", "99999"}, "leaves the years 0000-9999"},
    };
    for (const auto& c : kCases) {
        for (OmmForm form : kAllForms) {
            SCOPED_TRACE(c.message + std::string(" in form ") + std::to_string(static_cast<int>(form)));
            const std::string moved = Moved(form, MessageIn(form, {good, c.bad}), 7200);
            // The match stops before the line number because the second record starts on a
            // different line in each form.
            EXPECT_THAT(moved, HasSubstr("refused: record 2 (line "));
            EXPECT_THAT(moved, HasSubstr(", OBJECT_NAME SAT B, NORAD_CAT_ID 99999): "));
            EXPECT_THAT(moved, HasSubstr(c.message));
            EXPECT_THAT(moved, ::testing::Not(HasSubstr("record 1")));
        }
    }
    const struct {
        OmmForm form;
        std::string text;
        const char* message;
    } kFormCases[] = {
        {OmmForm::Json, "[{\"RA_OF_ASC_NODE\": 1}]", "record 1 (line 1): has no EPOCH"},
        {OmmForm::Json, "{\"EPOCH\": \"2024-01-01T00:00:00\"}", "has no RA_OF_ASC_NODE"},
        {OmmForm::Json, "[{\"EPOCH\": \"\\u0032024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1}]", "escapes"},
        // The bytes before the closing quote equal the value; the escape before them shows.
        {OmmForm::Json, "[{\"EPOCH\": \"\\\"2024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1}]", "escapes"},
        {OmmForm::Json, "[{\"EPOCH\": null, \"RA_OF_ASC_NODE\": 1}]", "EPOCH is neither a text nor a number"},
        {OmmForm::Json, "[{\"EPOCH\": \"2024-01-01T00:00:00\", \"EPOCH\": \"2024-01-01T00:00:00\"}]", "twice"},
        {OmmForm::Json, "[{\"EPOCH\": \"2024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1, \"TLE_LINE1\": \"1 2\"}]",
         "TLE_LINE1 without TLE_LINE2"},
        {OmmForm::Json,
         "[{\"EPOCH\": \"2024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1, \"TLE_LINE1\": \"1 2\", \"TLE_LINE2\": \"2\"}]",
         "are not line 1"},
        {OmmForm::Xml, "<omm><body><segment><data><meanElements><EPOCH>&#50;024-01-01T00:00:00</EPOCH>"
                       "<RA_OF_ASC_NODE>1</RA_OF_ASC_NODE></meanElements></data></segment></body></omm>", "escapes"},
        {OmmForm::Xml, "<omm><body><segment><data><meanElements><EPOCH>2024-01-01T00:00:00</EPOCH>"
                       "</meanElements></data></segment></body></omm>", "has no RA_OF_ASC_NODE"},
        {OmmForm::Kvn, "CCSDS_OMM_VERS = 2.0\nEPOCH = 2024-01-01T00:00:00\nCCSDS_OMM_VERS = 2.0\n",
         "record 1 (line 1): has no RA_OF_ASC_NODE\nrecord 2 (line 3): has no EPOCH"},
        {OmmForm::Csv, "EPOCH,RA_OF_ASC_NODE,EPOCH\r\n2024-01-01T00:00:00,1,2024-01-01T00:00:00\r\n", "twice"},
    };
    for (const auto& c : kFormCases) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(Moved(c.form, c.text, 60), HasSubstr(c.message));
    }
}

// The public catalogs' CSV puts the message's own keywords first.
const std::string kVersionFirstCsvHeader =
    "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,ORIGINATOR,OBJECT_NAME,OBJECT_ID,CENTER_NAME,REF_FRAME,TIME_SYSTEM,"
    "MEAN_ELEMENT_THEORY,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER";

constexpr char kElementSet[] = "an element set";
// No form means that the input is taken for an element set, so both outcomes can be compared as
// text in one table.
std::string NameOf(std::optional<OmmForm> form) { return form ? FormName(*form) : kElementSet; }

// Detection gets only the start of the input. The hard cases are element sets with a title that
// looks like another form, such as <ISS> or [ISS], and CSV headers that begin with CCSDS_OMM_VERS
// or COMMENT, words that also open KVN lines.
TEST(OmmFormsTest, TheFormIsToldByTheFirstLines) {
    // A valid pair of lines placed after the misleading titles, so it is the text after the first
    // line that shows an element set.
    const std::string set = testing::Line1("08", "123.45678901") + "\n" + testing::Line2("247.4627") + "\n";
    const struct {
        const char* name;
        std::string start;
        const char* form;
    } kCases[] = {
        {"CSV headed by CCSDS_OMM_VERS", kVersionFirstCsvHeader + "\r\n2.0,GENERATED,2024-01-17T12:00:00", "csv"},
        {"the same with CR line ends", kVersionFirstCsvHeader + "\r2.0,GENERATED,2024-01-17T12:00:00\r", "csv"},
        {"CSV headed by COMMENT, quoted names", "\"COMMENT\", \"EPOCH\",\"RA_OF_ASC_NODE\"\n", "csv"},
        {"KVN", "CCSDS_OMM_VERS = 2.0\n", "kvn"},
        {"KVN after blanks and a byte-order mark", "\xEF\xBB\xBF\n  \t\n  CCSDS_OMM_VERS\t=2.0\n", "kvn"},
        {"KVN after COMMENT lines", "COMMENT made by hand\nCOMMENT\n\nCCSDS_OMM_VERS = 2.0\n", "kvn"},
        {"KVN after a COMMENT naming the CSV columns", "COMMENT EPOCH,RA_OF_ASC_NODE\nCCSDS_OMM_VERS = 2.0\n",
         "kvn"},
        {"KVN with CR line ends", "COMMENT x\rCCSDS_OMM_VERS = 2.0\rEPOCH = 2024-01-17T03:44:17\r", "kvn"},
        {"XML", "<?xml version=\"1.0\"?>\n<ndm>\n", "xml"},
        {"XML without a declaration", "\r\n<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\">\r\n<header>", "xml"},
        {"JSON", "[\n{\"EPOCH\": 1}]", "json"},
        {"an element set", "ISS (ZARYA)\n" + set, kElementSet},
        {"an element set whose title begins with <", "<ISS>\n" + set, kElementSet},
        {"the same with CR LF", "<ISS> (ZARYA)\r\n" + set, kElementSet},
        {"an element set whose title begins with [", "[ISS]\n" + set, kElementSet},
        {"a version keyword without its value", "CCSDS_OMM_VERS\n" + set, kElementSet},
        {"a header of names that are no keywords", "name of it,EPOCH,RA_OF_ASC_NODE\n" + set, kElementSet},
        {"a COMMENT before a CSV header", "COMMENT x\nEPOCH,RA_OF_ASC_NODE\n", kElementSet},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameOf(DetectOmmForm(c.start)), c.form);
        // Read ahead as far as CanTellForm asks, the input gives the same answer.
        for (std::size_t length = 0; length < c.start.size(); ++length) {
            const std::string_view prefix = std::string_view(c.start).substr(0, length);
            if (CanTellForm(prefix)) {
                EXPECT_EQ(NameOf(DetectOmmForm(prefix)), c.form) << "told from " << length << " bytes";
                break;
            }
        }
    }
}


// One segment of an XML message, with its EPOCH and RA_OF_ASC_NODE.
std::string XmlSegment(const std::string& name, const std::string& epoch) {
    // The RAAN is fixed and occurs once, which lets a test find and replace it. The name goes in
    // as given, so a caller may pass references such as &amp;. Several expected messages below
    // count columns through this text, so a change in its length moves them.
    return "<segment><metadata><OBJECT_NAME>" + name + "</OBJECT_NAME></metadata><data><meanElements><EPOCH>" + epoch +
           "</EPOCH><RA_OF_ASC_NODE>247.4627</RA_OF_ASC_NODE></meanElements></data></segment>";
}

// The message moved, or what refused it.
std::string MovedOrRefused(OmmForm form, const std::string& text, std::int64_t seconds) {
    // Keeps the two kinds of failure apart: malformed for a document the reader gives up on,
    // refused for records that cannot be used.
    try {
        return Moved(form, text, seconds);
    } catch (const OmmFormatError& error) {
        return std::string("malformed: ") + error.what();
    }
}

// An EPOCH or RA_OF_ASC_NODE in a place the reader does not know must stop the whole file.
// Skipping it would leave a segment with its old values next to moved ones.
TEST(OmmFormsTest, EveryXmlSegmentIsMovedOrTheFileRefused) {
    const std::string a = XmlSegment("A", "2024-01-17T03:44:17"), b = XmlSegment("B", "2024-01-18T00:00:00");
    // Only the epochs are moved here; the RAAN is still the old one until the helper below
    // replaces it.
    const std::string movedA = XmlSegment("A", "2024-01-17T05:14:17"), movedB = XmlSegment("B", "2024-01-18T01:30:00");
    // Takes the segment by value, so the original stays as it was. Both numbers are 8 characters
    // long.
    const auto raan = [](std::string segment) {
        return segment.replace(segment.find("247.4627"), 8, "270.0243");
    };
    // A reported column is that of the element's name, one past its bracket. In the case outside
    // meanElements, 26 characters come before the tag, so the bracket is at 27 and the message
    // says 28.
    const struct {
        const char* name;
        std::string text;
        std::string result;
    } kCases[] = {
        {"two bodies in one omm", "<omm><body>" + a + "</body><body>" + b + "</body></omm>",
         "<omm><body>" + raan(movedA) + "</body><body>" + raan(movedB) + "</body></omm>"},
        {"two omm in an ndm, two segments in a body", "<ndm><omm><body>" + a + b + "</body></omm><omm><body>" + b +
                                                          "</body></omm></ndm>",
         "<ndm><omm><body>" + raan(movedA) + raan(movedB) + "</body></omm><omm><body>" + raan(movedB) +
             "</body></omm></ndm>"},
        {"an omm inside an element the reader does not know",
         "<ndm><omm><body>" + a + "</body></omm>\n<wrapper><omm><body>" + b + "</body></omm></wrapper></ndm>",
         "malformed: line 2, column 100: <EPOCH> at ndm/wrapper/omm/body/segment/data/meanElements lies outside the "
         "records this reader knows"},
        {"a segment outside a body", "<omm><body>" + a + "</body>" + b + "</omm>",
         "malformed: line 1, column 283: <EPOCH> at omm/segment/data/meanElements lies outside"},
        {"an EPOCH outside meanElements", "<omm><body><segment><data><EPOCH>2024-01-17T03:44:17</EPOCH>"
                                          "<meanElements><RA_OF_ASC_NODE>1</RA_OF_ASC_NODE></meanElements></data>"
                                          "</segment></body></omm>",
         "malformed: line 1, column 28: <EPOCH> at omm/body/segment/data lies outside"},
        {"an RA_OF_ASC_NODE nested in a field",
         "<omm><body><segment><data><meanElements><EPOCH>2024-01-17T03:44:17</EPOCH><X><RA_OF_ASC_NODE>1"
         "</RA_OF_ASC_NODE></X></meanElements></data></segment></body></omm>",
         "malformed: line 1, column 79: <RA_OF_ASC_NODE> at omm/body/segment/data/meanElements/X lies outside"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A prefix is enough, so the expected messages can stop before the end of the full
        // wording.
        EXPECT_THAT(MovedOrRefused(OmmForm::Xml, c.text, 5400), ::testing::StartsWith(c.result));
    }
}

// Covers rules of XML that a parser may let pass or handle by expansion. Each text has to be
// refused, and the message says what was wrong and in many cases where.
TEST(OmmFormsTest, MalformedXmlIsRefusedWithItsPlace) {
    // A sound body with one record, so what is wrong in most cases is the part added around it.
    const std::string body = "<body>" + XmlSegment("ISS", "2024-01-17T03:44:17") + "</body>";
    // &i; stands for 10^9 bytes: ten &h;, each ten &g;, ... down to &a;, ten bytes.
    std::string entities = "<!DOCTYPE omm [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity from b to i holds ten references to the one before. With ten bytes in a, b
    // stands for 100, c for 1000, and so on to i.
    for (char name = 'b'; name <= 'i'; ++name) {
        entities += std::string("<!ENTITY ") + name + " \"";
        // Subtracting from a char gives an int; the cast makes it a letter again, so it can be
        // appended to the string.
        for (int i = 0; i < 10; ++i) entities += std::string("&") + static_cast<char>(name - 1) + ";";
        entities += "\">";
    }
    // Closes the document type opened with the first entity, so the string can stand directly
    // before a root element.
    entities += "]>";
    // The column is that of the offending part itself: with id at column 6 and version at 13, the
    // repeated id starts at 27. The two UTF-16 texts pass their byte counts, 14 and 12, because
    // they contain zero bytes. Without a byte-order mark the first byte is a plain <, so the fault
    // lies at column 2.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } kCases[] = {
        {"an attribute twice", "<omm id=\"a\" version=\"2.0\" id=\"b\">" + body + "</omm>",
         "line 1, column 27: the attribute id appears twice"},
        {"a raw ampersand", "<omm>" + body + "<!-- & -->\n<X>A & B</X></omm>", "line 2, column 6: a lone &"},
        {"an entity XML does not define", "<omm>\n" + body + "<X>&nbsp;</X></omm>",
         "line 2, column 204: &nbsp; is not one of XML's own entities"},
        {"an entity of the document type", "<!DOCTYPE omm [<!ENTITY x \"y\">]><omm>" + body + "<X>&x;</X></omm>",
         "&x; is not one of XML's own entities"},
        {"an entity in an attribute", "<omm id=\"&x;\">" + body + "</omm>", "line 1, column 10: &x; is not one"},
        {"a reference to a character XML does not allow", "<omm><X>&#0;</X>" + body + "</omm>",
         "line 1, column 9: &#0; is not a character XML allows"},
        {"a reference past the last character", "<omm><X>&#x110000;</X>" + body + "</omm>",
         "&#x110000; is not a character XML allows"},
        {"a reference without its semicolon", "<omm><X>&#65</X>" + body + "</omm>", "a lone &"},
        {"two root elements", "<omm>" + body + "</omm>\n<omm>" + body + "</omm>",
         "line 2, column 2: a second root element <omm>"},
        {"a declaration after blanks", "  <?xml version=\"1.0\"?>\n<omm>" + body + "</omm>",
         "line 1, column 3: the XML declaration is not at the very start"},
        {"a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><omm>" + body + "</omm>",
         "line 1, column 22: the XML declaration is not at the very start"},
        {"a declaration without its version", "<?xml encoding=\"UTF-8\"?><omm>" + body + "</omm>",
         "line 1, column 1: the XML declaration does not begin with its version"},
        {"a declaration spelt in capitals", "<?XML version=\"1.0\"?><omm>" + body + "</omm>",
         "line 1, column 1: <?XML is not the XML declaration, and XML reserves its name"},
        {"text before the root", "SAT\n<omm>" + body + "</omm>", "line 1, column 1: text outside the root element"},
        {"text after the root", "<omm>" + body + "</omm>x", "text outside the root element"},
        {"CDATA after the root", "<omm>" + body + "</omm><![CDATA[x]]>", "text outside the root element"},
        {"a second document type", "<!DOCTYPE omm><!DOCTYPE omm><omm>" + body + "</omm>", "a second document type"},
        {"an instruction named as the declaration", "<omm><?XmL x?>" + body + "</omm>", "processing instruction"},
        {"a document type after the root", "<omm>" + body + "</omm><!DOCTYPE omm>",
         "the document type does not come before the root element"},
        {"< in an attribute value", "<omm id=\"a<b\">" + body + "</omm>", "line 1, column 11: < in an attribute value"},
        {"]]> in text", "<omm><X>a]]>b</X>" + body + "</omm>", "line 1, column 10: ]]> in text"},
        {"-- in a comment", "<omm><!-- a -- b -->" + body + "</omm>", "line 1, column 13: -- inside a comment"},
        {"a comment ending in -", "<omm><!-- a --->" + body + "</omm>", "-- inside a comment"},
        {"a control character", "<omm>" + body + "<X>\x1b[2J</X></omm>",
         "a character XML does not allow (\\x1b)"},
        {"a byte that is not UTF-8", "<omm>" + body + "\n<X>caf\xE9</X></omm>",
         "line 2, column 7: a byte that is not UTF-8 (\\xe9)"},
        {"unclosed", "<omm>" + body, "line 1"},
        // The parser expands these or reads them otherwise; the reader must not let it.
        {"an entity of the document type in an attribute",
         "<!DOCTYPE omm [<!ENTITY x \"y\">]><omm id=\"&amp;&x;\">" + body + "</omm>",
         "line 1, column 47: &x; is not one of XML's own entities"},
        {"an external entity", "<!DOCTYPE omm [<!ENTITY x SYSTEM \"/etc/hostname\">]><omm>" + body + "<X>&x;</X></omm>",
         "&x; is not one of XML's own entities"},
        {"an entity after an external document type", "<!DOCTYPE omm SYSTEM \"omm.dtd\"><omm>" + body +
                                                          "<X>&x;</X></omm>", "&x; is not one of XML's own entities"},
        {"an entity in an attribute after an external document type",
         "<!DOCTYPE omm SYSTEM \"omm.dtd\"><omm id=\"&x;\">" + body + "</omm>",
         "line 1, column 41: &x; is not one of XML's own entities"},
        {"an entity of a billion bytes in an attribute", entities + "<omm id=\"&i;\">" + body + "</omm>",
         "&i; is not one of XML's own entities"},
        {"UTF-16 with a byte-order mark", std::string("\xFF\xFE<\0o\0m\0m\0/\0>\0", 14),
         "line 1, column 1: a byte that is not UTF-8 (\\xff)"},
        {"UTF-16 without one", std::string("<\0o\0m\0m\0/\0>\0", 12),
         "line 1, column 2: a character XML does not allow (\\x00)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            // The records are ignored: a text that is read to its end without an exception counts
            // as accepted.
            ReadOmmRecords(OmmForm::Xml, c.text, [](const OmmRecord&) {});
            ADD_FAILURE() << "accepted";
        } catch (const OmmFormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// What XML allows is read: references outside the moved values, comments, processing
// instructions, a document type and a byte-order mark.
TEST(OmmFormsTest, WellFormedXmlOfEveryKindIsRead) {
    // The name holds a decimal and a hexadecimal reference to the same character, 937 and 3a9, and
    // the five entities that XML itself defines.
    const std::string segment = XmlSegment("A &amp; B &#937;&#x3a9; &lt;&gt;&apos;&quot;", "2024-01-17T03:44:17");
    // These texts come close to the refused ones. A single dash and ]]> may stand in a comment, &
    // and < may stand in CDATA, ]] > with a blank is plain text, and an entity may be declared as
    // long as it is not used.
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        {"references", "<omm id=\"&amp;&#65;\"><body>" + segment + "</body></omm>"},
        {"a declaration, comments and instructions", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<!-- - -> ]]> & --><?style x?><omm><body>" + segment +
                                                         "</body><!----></omm>\n<?after it?>\n<!-- end -->\n"},
        {"a document type", "<?xml version='1.0'?>\n<!DOCTYPE omm [<!ENTITY unused \"x\">]>\n<omm><body>" + segment +
                                "<X><![CDATA[ & < ]]> ]] > ></X></body></omm>\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OmmRecords records;
        ReadOmmRecords(OmmForm::Xml, c.text, [&records](const OmmRecord& record) { records.push_back(record); });
        ASSERT_EQ(records.size(), 1u);
        // References are decoded in the name that the record carries.
        EXPECT_EQ(records[0].objectName, "A & B \u03A9\u03A9 <>'\"");
        // The epoch is found in the undecoded text, so its place counts the bytes as written. The
        // references, comments and byte-order mark before it must not shift it.
        EXPECT_EQ(records[0].epoch->In(c.text), "2024-01-17T03:44:17");
    }
}

// RA_OF_ASC_NODE keeps the decimals it was written with, but never shows more of the
// turned double than the 17 significant digits it holds: the rest are zeros, and a
// value that does not turn keeps its text.
TEST(OmmFormsTest, RaanShowsNoDigitsBeyondADouble) {
    // With no shift, the text stays even where it is unusual, such as an exponent or 400.0, which
    // is not brought below 360. With 5400 s, 247.4627 written with 20 decimals shows 3 digits
    // before the point and 14 after it, 17 in all, then six zeros. Starting from 7.4627 there are
    // 2 before the point, so 15 follow.
    const struct {
        const char* raan;
        std::int64_t seconds;
        const char* moved;
    } kCases[] = {
        {"247.46270000000000000000", 0, "247.46270000000000000000"},
        {"2.474627e2", 0, "2.474627e2"},
        {"400.0", 0, "400.0"},
        {"247.46270000000000000000", 5400, "270.02430309938865000000"},
        {"7.46270000000000000000", 5400, "30.02430309938861800000"},
        {"22.56170000000000000000", -5400, "0.00009690061137845873"},  // 17 digits after the zeros
        {"247.4627", 5400, "270.0243"},
        {"2.474627e2", 5400, "270.0243"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.raan) + " + " + std::to_string(c.seconds) + " s");
        ShiftPlan plan;
        plan.shiftSeconds = c.seconds;
        // The record's values are handed over directly, with no document around them, so only the
        // number's own text can affect the result.
        RecordValues values;
        // The same valid epoch serves each case, since only the RAAN is compared.
        values.epoch = "2024-01-17T03:44:17";
        values.raan = c.raan;
        EXPECT_EQ(ShiftRecord(values, plan).raan, c.moved);
    }
}
}  // namespace
}  // namespace velmora::omm
