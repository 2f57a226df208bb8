// A JSON catalog read whole: every record moves as it would alone, whatever else the
// records hold, and a fault far into the catalog is named with its place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "omm/document_shift.h"
#include "omm_fixtures.h"

namespace velmora::omm {
namespace {

using ::testing::HasSubstr;
using testing::JsonMessage;
using testing::OmmValues;

// The moved text, or the fault or problems as one text.
std::string Moved(const std::string& text, std::int64_t seconds) {
    ShiftPlan plan;
    plan.shiftSeconds = seconds;
    // Faults come back as text with their own prefix, so a test can compare any outcome as one
    // string and tell a fault ("not well formed: ") from unusable records ("refused: ").
    try {
        std::string moved = text;
        const DocumentShift shift = ShiftDocument(OmmFormat::Json, moved, plan);
        std::string problems;
        // The line feed after each problem is part of what the tests expect, as in "has no
        // EPOCH\n" followed directly by the next record.
        for (const std::string& problem : shift.problems) problems += problem + "\n";
        return problems.empty() ? shift.Adjusted(moved) : "refused: " + problems;
    } catch (const OmmFormatError& error) {
        return std::string("not well formed: ") + error.what();
    }
}

// "line L, column C" of an offset, counted here.
std::string PlaceOf(const std::string& text, std::size_t offset) {
    const auto before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
    return "line " + std::to_string(1 + std::count(before.begin(), before.end(), '\n')) + ", column " +
           std::to_string(offset - lineStart + 1);
}

// Record n is named SAT n and numbered 40000 + n, so a message can be traced back to its index,
// which counts from 0.
std::vector<OmmValues> Records(std::size_t count) {
    std::vector<OmmValues> records;
    for (std::size_t n = 0; n < count; ++n) {
        // Days run from 10 to 27 and minutes from 10 to 59, two digits without padding. At 23:10
        // or later, a shift of 5400 s always crosses midnight: n = 20 gives the 12th at 23:30,
        // which moves to the 13th at 01:00.
        const std::string day = std::to_string(10 + n % 18);
        records.push_back(OmmValues{"2024-01-" + day + "T23:" + std::to_string(10 + n % 50) + ":17.946336",
                                    std::to_string(n % 360) + ".4627", "SAT " + std::to_string(n),
                                    std::to_string(40000 + n)});
    }
    return records;
}

// The objects of a JsonMessage text, each a message of its own.
std::vector<std::string> ObjectsOf(const std::vector<OmmValues>& records) {
    std::vector<std::string> objects;
    for (const OmmValues& record : records) {
        const std::string one = JsonMessage({record});
        objects.push_back(one.substr(1, one.size() - 3));  // without "[" and "]\n"
    }
    return objects;
}

std::string Joined(const std::vector<std::string>& objects) {
    std::string text = "[";
    // The text is longer than "[" from the second object on, so the comma goes between objects and
    // not before the first.
    for (const std::string& object : objects) text += (text.size() > 1 ? "," : "") + object;
    return text + "]\n";
}

// Inserts `field` as the last member of an object.
std::string WithField(std::string object, const std::string& field) {
    // The last "\n}" is the object's own closing brace, whatever nested objects come before it. An
    // object without one makes insert throw, since rfind then returns npos.
    return object.insert(object.rfind("\n}"), ", " + field);
}

std::string WithCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// Must stay above 650, the highest index the tests below use.
constexpr std::size_t kRecords = 700;  // some 380 KB

// The expected text is built by moving each object as a message of its own and joining the
// results, so the catalog must match them byte for byte, separators included.
TEST(JsonCatalogTest, EveryRecordMovesAsItWouldAlone) {
    const std::vector<std::string> plain = ObjectsOf(Records(kRecords));
    // Members that look like the end of a record and the start of the next, in an array
    // and in a string: none of their values is edited.
    std::vector<std::string> lookalikes;
    for (const std::string& object : plain) {
        lookalikes.push_back(WithField(object,
                                       "\"HISTORY\": [{\"A\": 1}, {\"EPOCH\": \"2024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1}], "
                                       "\"NOTE\": \"}, {\\\"EPOCH\\\": 1}, {\""));
    }
    std::vector<std::string> large = plain;
    large[400] = WithField(large[400], "\"BIG\": \"" + std::string(200000, 'x') + "\"");
    large[650] = WithField(large[650], "\"OBJECT_NAME\": \"K\xC3\x96SMOS \xE2\x80\x94 1\"");
    std::vector<std::string> crlf;
    // Converted object by object, so that each can also be moved alone; the line feed that Joined
    // adds after "]" stays a bare one.
    for (const std::string& object : plain) crlf.push_back(WithCrLf(object));
    const struct {
        const char* name;
        std::vector<std::string> objects;
        std::string before;  // the bytes before the array
    } kCases[] = {
        {"a catalog", plain, ""},
        {"look-alike records inside records", lookalikes, ""},
        {"a record of 200 kB, and UTF-8", large, ""},
        {"a byte order mark and CR LF", crlf, "\xEF\xBB\xBF"},
        {"one record", {plain[0]}, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> moved;
        for (const std::string& object : c.objects) moved.push_back(Moved(object, 5400));
        // Without this, a shift that changed nothing would pass, as both sides would be the
        // unmoved text. A fault message would differ from the object too, hence the next check.
        ASSERT_NE(moved[0], c.objects[0]);
        ASSERT_THAT(moved[0], ::testing::Not(HasSubstr("not well formed"))) << moved[0];
        EXPECT_EQ(Moved(c.before + Joined(c.objects), 5400), c.before + Joined(moved));
    }
}

TEST(JsonCatalogTest, FaultsFarIntoTheCatalogAreNamedWithTheirPlace) {
    const std::string catalog = JsonMessage(Records(kRecords));
    // The offset of the S, just inside the quotes of the name. Index 600 is the 601st record, the
    // number the messages give.
    const std::size_t late = catalog.find("SAT 600");
    const std::size_t element601 = catalog.rfind(",{", late) + 1;
    std::string notAnObject = catalog;
    // The 3 becomes element 601 at the offset where the record's brace stood, and pushes that
    // record to 602.
    notAnObject.insert(element601, "3,");
    std::string missingName = catalog;
    // Closes the name early and leaves `"", 7: "SAT 600"`. The 7, where a member name belongs, is
    // three bytes after the insertion point, hence late + 3 below.
    missingName.insert(late, "\", 7: \"");
    std::string zero = catalog;
    zero[late] = '\0';
    std::string noEpoch = catalog;
    // Renames the member and keeps its value, so the JSON stays well formed and just the record is
    // unusable.
    noEpoch.replace(catalog.find("\"EPOCH\"", late), 7, "\"EPOCHS\"");
    std::string twoUnusable = noEpoch;
    twoUnusable.replace(twoUnusable.find("\"EPOCH\"", twoUnusable.find("SAT 90\"")), 7, "\"EPOCHS\"");
    // The offset is taken in the edited text, going back from the name to the brace that opens its
    // record.
    const std::size_t record91 = twoUnusable.rfind('{', twoUnusable.find("SAT 90\""));
    const std::size_t record601 = noEpoch.rfind('{', late);
    const struct {
        const char* name;
        std::string text;
        // How the message must begin. Refused records are placed by line alone, so the cases cut
        // PlaceOf's result at its comma.
        std::string expected;
    } kCases[] = {
        {"an element that is no object", notAnObject,
         "not well formed: " + PlaceOf(notAnObject, element601) + ": element 601 of the array is not an object"},
        {"a syntax fault", missingName, "not well formed: " + PlaceOf(missingName, late + 3) + ": Missing a name"},
        {"a zero byte", zero, "not well formed: " + PlaceOf(zero, late) + ": a zero byte, which JSON text cannot hold"},
        {"a record without EPOCH", noEpoch,
         "refused: record 601 (" + PlaceOf(noEpoch, record601).substr(0, PlaceOf(noEpoch, record601).find(',')) +
             ", OBJECT_NAME SAT 600, NORAD_CAT_ID 40600): has no EPOCH\n"},
        {"two unusable records", twoUnusable,
         "refused: record 91 (" + PlaceOf(twoUnusable, record91).substr(0, PlaceOf(twoUnusable, record91).find(',')) +
             ", OBJECT_NAME SAT 90, NORAD_CAT_ID 40090): has no EPOCH\nrecord 601 ("},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Moved(c.text, 60), ::testing::StartsWith(c.expected));
    }
}

// A control character inside a string is named with the escape that writes it.
TEST(JsonCatalogTest, ARawControlCharacterInAStringSaysHowToWriteIt) {
    // The place is that of the control character itself: in the first case the tab follows 21
    // bytes, so column 22. For CR LF the carriage return is named, as it comes first, and a member
    // name is held to the same rule as a value.
    const struct {
        std::string text;
        const char* expected;
    } kCases[] = {
        {"[{\"OBJECT_NAME\": \"ISS\t(ZARYA)\"}]", "line 1, column 22: a raw tab inside a string; write it as \\t"},
        {"[{\"OBJECT_NAME\": \"ISS\n(ZARYA)\"}]", "line 1, column 22: a raw line feed inside a string; write it as \\n"},
        {"[{\"OBJECT_NAME\": \"ISS\r\n\"}]", "line 1, column 22: a raw carriage return inside a string; write it as \\r"},
        {"[{\"EPO\tCH\": 1}]", "line 1, column 7: a raw tab inside a string; write it as \\t"},
        {"[{\"A\": \"\x01\"}]", "line 1, column 9: a raw control character U+0001 inside a string; write it as \\u0001"},
        {"[{\"A\": \"\x1f\"}]", "line 1, column 9: a raw control character U+001F inside a string; write it as \\u001F"},
        // Between values a tab is a blank, and a bad escape is still called that.
        {"[{\"A\":\t\"\\x\"}]", "line 1, column 9: Invalid escape character in string."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Moved(c.text, 60), std::string("not well formed: ") + c.expected);
    }
}

}  // namespace
}  // namespace velmora::omm
