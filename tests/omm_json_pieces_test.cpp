// A JSON catalog read piece by piece, through windows far smaller than the catalog, and
// in several parts at once, gives exactly what reading it whole gives: the same moved
// text, and the same messages for a fault or an unusable record far into it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "omm/document_shift.h"
#include "omm_fixtures.h"

namespace velmora::omm {
namespace {

using testing::JsonMessage;
using testing::OmmValues;

// A message that is not in memory for the reader: it can only copy pieces of it.
class CopiedPieces : public MessagePieces {
public:
    explicit CopiedPieces(const std::string& text) : m_text(text) {}
    std::size_t Size() const override { return m_text.size(); }
    void CopyAt(std::size_t offset, char* into, std::size_t count) const override {
        ASSERT_LE(offset + count, m_text.size());
        std::memcpy(into, m_text.data() + offset, count);
    }

private:
    const std::string& m_text;
};

// The moved text, or the fault or problems as one text.
std::string MovedWhole(const std::string& text, const ShiftPlan& plan) {
    try {
        const DocumentShift shift = ShiftDocument(OmmForm::Json, MessageText{text}, plan);
        std::string problems;
        for (const std::string& problem : shift.problems) problems += problem + "\n";
        return problems.empty() ? shift.Adjusted(text) : "refused: " + problems;
    } catch (const OmmFormatError& error) {
        return std::string("not well formed: ") + error.what();
    }
}

std::string MovedInPieces(const std::string& text, const ShiftPlan& plan, std::size_t parts) {
    const CopiedPieces pieces(text);
    try {
        const DocumentShift shift = ShiftDocument(OmmForm::Json, pieces, plan, false, parts);
        std::string problems;
        for (const std::string& problem : shift.problems) problems += problem + "\n";
        if (!problems.empty()) return "refused: " + problems;
        std::string moved;
        shift.ForEachPiece(pieces, [&moved](std::string_view piece) { moved.append(piece); }, [] {});
        return moved;
    } catch (const OmmFormatError& error) {
        return std::string("not well formed: ") + error.what();
    }
}

std::vector<OmmValues> Records(std::size_t count) {
    std::vector<OmmValues> records;
    for (std::size_t n = 0; n < count; ++n) {
        const std::string day = std::to_string(10 + n % 18);
        records.push_back(OmmValues{"2024-01-" + day + "T23:" + std::to_string(10 + n % 50) + ":17.946336",
                                    std::to_string(n % 360) + ".4627", "SAT " + std::to_string(n),
                                    std::to_string(40000 + n)});
    }
    return records;
}

// Inserts `field` as the last member of record `index` (from 0) of a JsonMessage text.
std::string WithField(std::string text, std::size_t index, const std::string& field) {
    std::size_t end = 0;
    for (std::size_t n = 0; n <= index; ++n) end = text.find("\n}", end + 1);
    return text.insert(end, ", " + field);
}

constexpr std::size_t kRecords = 700;  // some 380 KB: many windows of the reader
constexpr std::size_t kPartCounts[] = {1, 2, 3, 8};

TEST(JsonPiecesTest, ReadInPiecesAndPartsAsWhenReadWhole) {
    const std::string catalog = JsonMessage(Records(kRecords));
    // Members that look like the end of a record and the start of the next, in an array
    // and in a string, just before every real one: parts guessed there must not count.
    std::string lookalikes = catalog;
    for (std::size_t n = kRecords; n-- > 0;) {
        lookalikes = WithField(lookalikes, n,
                               "\"HISTORY\": [{\"A\": 1}, {\"EPOCH\": \"2024-01-01T00:00:00\", \"RA_OF_ASC_NODE\": 1}], "
                               "\"NOTE\": \"}, {\\\"EPOCH\\\": 1}, {\"");
    }
    std::string crlf;
    for (char c : catalog) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        {"a catalog", catalog},
        {"look-alike boundaries", lookalikes},
        {"a record larger than a window, and UTF-8", WithField(WithField(catalog, 400, "\"BIG\": \"" + std::string(200000, 'x') + "\""),
                                                             650, "\"OBJECT_NAME\": \"K\xC3\x96SMOS \xE2\x80\x94 1\"")},
        {"a byte order mark and CR LF", "\xEF\xBB\xBF" + crlf},
        {"one record", JsonMessage(Records(1)).substr(1, JsonMessage(Records(1)).size() - 3)},
    };
    ShiftPlan plan;
    plan.shiftSeconds = 5400;
    for (const auto& c : kCases) {
        const std::string whole = MovedWhole(c.text, plan);
        ASSERT_NE(whole.rfind("not well formed", 0), 0u) << c.name << ": " << whole;
        ASSERT_NE(whole.rfind("refused", 0), 0u) << c.name << ": " << whole;
        ASSERT_NE(whole, c.text);
        for (std::size_t parts : kPartCounts) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(parts) + " parts");
            EXPECT_EQ(MovedInPieces(c.text, plan, parts), whole);
        }
    }
}

TEST(JsonPiecesTest, FaultsFarIntoTheCatalogAreNamedAsWhenReadWhole) {
    const std::string catalog = JsonMessage(Records(kRecords));
    const std::size_t late = catalog.find("SAT 600");
    std::string notAnObject = catalog;
    notAnObject.insert(catalog.rfind(",{", late) + 1, "3,");
    std::string missingName = catalog;
    missingName.insert(late, "\", 7: \"");
    std::string zero = catalog;
    zero[late] = '\0';
    std::string noEpoch = catalog;
    noEpoch.replace(catalog.find("\"EPOCH\"", late), 7, "\"EPOCHS\"");
    std::string twoUnusable = noEpoch;
    twoUnusable.replace(twoUnusable.find("\"EPOCH\"", twoUnusable.find("SAT 90\"")), 7, "\"EPOCHS\"");
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } kCases[] = {
        {"an element that is no object", notAnObject, "element 601 of the array is not an object"},
        {"a syntax fault", missingName, "Missing a name"},
        {"a zero byte", zero, "a zero byte"},
        {"a record without EPOCH", noEpoch, "record 601 (line "},
        {"two unusable records", twoUnusable, "record 91 (line "},
    };
    ShiftPlan plan;
    plan.shiftSeconds = 60;
    for (const auto& c : kCases) {
        const std::string whole = MovedWhole(c.text, plan);
        EXPECT_THAT(whole, ::testing::HasSubstr(c.expected)) << c.name;
        for (std::size_t parts : kPartCounts) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(parts) + " parts");
            EXPECT_EQ(MovedInPieces(c.text, plan, parts), whole);
        }
    }
}

}  // namespace
}  // namespace velmora::omm
