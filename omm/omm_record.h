#pragma once
// A mean-elements message (OMM) as the readers of the four forms find it: for each
// record, where its values lie in the text. The conversion edits exactly those bytes.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::omm {

enum class OmmForm { Json, Csv, Xml, Kvn };

// The bytes of one value in the text: for a quoted value, what lies between the quotes.
struct ValueSpan {
    std::size_t offset = 0;
    std::size_t length = 0;

    std::string_view In(std::string_view text) const { return text.substr(offset, length); }
};

struct OmmRecord {
    std::size_t start = 0;    // offset of the record in the text, for its line number in messages
    std::string objectName;   // OBJECT_NAME and NORAD_CAT_ID as read, to name the record in messages
    std::string noradCatId;
    std::optional<ValueSpan> epoch;
    std::optional<ValueSpan> raan;
    std::optional<ValueSpan> tleLine1;  // the two lines of the same set, which some catalogs add
    std::optional<ValueSpan> tleLine2;
    std::string problem;  // what makes the record unusable although the text is well formed
    // What --refit needs besides: the other mean elements, fitted and edited in place as
    // RA_OF_ASC_NODE is, and the drag terms, which only feed the propagator.
    std::optional<ValueSpan> inclination;
    std::optional<ValueSpan> eccentricity;
    std::optional<ValueSpan> argPerigee;
    std::optional<ValueSpan> meanAnomaly;
    std::optional<ValueSpan> meanMotion;
    std::optional<ValueSpan> bstar;
    std::optional<ValueSpan> meanMotionDot;
    std::optional<ValueSpan> meanMotionDdot;
    std::string refitProblem;  // what makes those values unusable: the record is refused with --refit only
};

using OmmRecords = std::vector<OmmRecord>;

// The text is not a well-formed document of its form; the message says where and why.
class OmmFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The field names that the conversion reads and writes.
constexpr char kEpochName[] = "EPOCH";
constexpr char kRaanName[] = "RA_OF_ASC_NODE";
constexpr char kTleLine1Name[] = "TLE_LINE1";
constexpr char kTleLine2Name[] = "TLE_LINE2";
constexpr char kObjectNameName[] = "OBJECT_NAME";
constexpr char kNoradCatIdName[] = "NORAD_CAT_ID";
// And those that --refit reads besides.
constexpr char kInclinationName[] = "INCLINATION";
constexpr char kEccentricityName[] = "ECCENTRICITY";
constexpr char kArgPerigeeName[] = "ARG_OF_PERICENTER";
constexpr char kMeanAnomalyName[] = "MEAN_ANOMALY";
constexpr char kMeanMotionName[] = "MEAN_MOTION";
constexpr char kBstarName[] = "BSTAR";
constexpr char kMeanMotionDotName[] = "MEAN_MOTION_DOT";
constexpr char kMeanMotionDdotName[] = "MEAN_MOTION_DDOT";

// The fields that the readers note; every other field is Other and passed over. A
// reader names a field once (FieldNamed) and hands its values on by that name.
enum class OmmField : unsigned char {
    Other, Epoch, Raan, TleLine1, TleLine2, ObjectName, NoradCatId,
    Inclination, Eccentricity, ArgPerigee, MeanAnomaly, MeanMotion, Bstar, MeanMotionDot, MeanMotionDdot,
};
OmmField FieldNamed(std::string_view name);

// Whether the field holds a number that --refit reads (the fitted mean elements and the
// drag terms): a reader takes such a value as one number, without its units.
bool IsRefitNumber(OmmField field);

// Notes a field that a reader found in the record: `value` is the field's value as the
// parser gives it, `span` where its bytes lie in the message and `bytes` those bytes. The
// fields that the conversion or --refit reads keep their place; OBJECT_NAME and
// NORAD_CAT_ID their value. A converted field found twice, or whose bytes are not its
// value (escapes, character references), makes the record unusable; so does a fitted
// field or a drag term for --refit.
void TakeField(OmmRecord& record, OmmField field, ValueSpan span, std::string_view bytes, std::string_view value);
// Notes a field whose value is no text and no number (null, true, an object ...): the
// record is unusable if the conversion or --refit reads it.
void TakeNonValue(OmmRecord& record, OmmField field);

// The length of a UTF-8 byte order mark at the start of the text (3), or 0.
std::size_t ByteOrderMarkLength(std::string_view text);

// "line L, column C" of an offset in the text (both from 1).
std::string DescribePosition(std::string_view text, std::size_t offset);

// Receives each record as soon as it is read whole, in the order of the text.
using RecordSink = std::function<void(const OmmRecord&)>;

// Reads the records of a text of the given form; throws OmmFormatError when the text is
// not well formed or holds no record. A catalog's records need not all be held at once:
// `sink` may have received some before a fault further on is found. The text is a whole
// string: the JSON reader takes its terminating zero for the end.
void ReadOmmRecords(OmmForm form, const std::string& text, const RecordSink& sink);

}  // namespace velmora::omm
