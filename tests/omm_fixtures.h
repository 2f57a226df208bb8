/*
 * Builds message texts in JSON, CSV, XML and KVN from in-memory records, in two ways. MessageIn
 * takes OmmValues and fills fixed templates, so equal values give equal bytes, and a test can
 * rebuild an expected message and compare it whole. MessageOf takes OmmFields, lists of name and
 * value pairs, and lays out whatever fields they hold. Both choose the layout by the format they
 * are given and keep no state between calls. Values go in without escaping, so a caller has to
 * pass text that is already legal in the chosen form.
 */
#pragma once
// Mean-elements messages for the tests: the same records written in each of the four
// forms as the public catalogs write them, with EPOCH and RA_OF_ASC_NODE swapped in.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::testing {

// Only what varies between test records is held here; the other elements are constants in the
// templates. The member order matters because tests fill it by position, and the defaults let a
// record be given as just an epoch and a RAAN.
struct OmmValues {
    std::string epoch;
    std::string raan;
    std::string name = "ISS (ZARYA)";
    std::string norad = "25544";
};

// A RAAN that is not a plain number is written as a JSON string, as some catalogs write every number.
inline std::string JsonNumber(const std::string& number) {
    // The test is by character, not by parsing: 247.4627 stays bare, while 2.474627e2 and north
    // hold letters and get quotes. JSON itself would allow the exponent in a bare number.
    return number.find_first_not_of("0123456789.-") == std::string::npos ? number : "\"" + number + "\"";
}

inline std::string JsonMessage(const std::vector<OmmValues>& records) {
    std::string text = "[";
    for (const OmmValues& r : records) {
        // A size above 1 means a record already follows the opening bracket, so the first record
        // gets no comma and an empty list ends as [].
        if (text.size() > 1) text += ",";
        // The catalog number goes in bare, so it has to be a valid JSON number. The eccentricity
        // has its leading 0 here, as JSON requires, while the other forms write .0006703.
        text += "{\n    \"OBJECT_NAME\": \"" + r.name + "\",\n    \"OBJECT_ID\": \"1998-067A\",\n    \"EPOCH\": \"" +
                r.epoch + "\",\n    \"MEAN_MOTION\": 15.72125391,\n    \"ECCENTRICITY\": 0.0006703,\n" +
                "    \"INCLINATION\": 51.6416,\n    \"RA_OF_ASC_NODE\": " + JsonNumber(r.raan) +
                ",\n    \"ARG_OF_PERICENTER\": 130.536,\n    \"MEAN_ANOMALY\": 325.0288,\n" +
                "    \"EPHEMERIS_TYPE\": 0,\n    \"CLASSIFICATION_TYPE\": \"U\",\n    \"NORAD_CAT_ID\": " + r.norad +
                ",\n    \"ELEMENT_SET_NO\": 999,\n    \"REV_AT_EPOCH\": 56353,\n    \"BSTAR\": 0.00016538,\n" +
                "    \"MEAN_MOTION_DOT\": 0.00020137,\n    \"MEAN_MOTION_DDOT\": 0\n}";
    }
    return text + "]\n";
}

// Rows in CsvMessage match these 17 names by position only, so a column added, dropped or moved
// here needs the same change there.
inline const std::string kCsvHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n";

inline std::string CsvMessage(const std::vector<OmmValues>& records) {
    std::string text = kCsvHeader;
    for (const OmmValues& r : records) {
        // Nothing is quoted, so a comma in a name or value would shift every later column of its
        // row.
        text += r.name + ",1998-067A," + r.epoch + ",15.72125391,.0006703,51.6416," + r.raan +
                ",130.5360,325.0288,0,U," + r.norad + ",999,56353,.16538E-3,.20137E-3,0\r\n";
    }
    return text;
}

inline std::string XmlMessage(const std::vector<OmmValues>& records) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"https://sanaregistry.org/r/ndmxml_unqualified/ndmxml-2.0.0-master-2.0.xsd\">\n";
    // Each record is a complete omm element with its own header and metadata, all inside one ndm.
    // An empty list still gives a well-formed document.
    for (const OmmValues& r : records) {
        text += "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\">\n<header><CREATION_DATE/><ORIGINATOR/></header>\n"
                "<body><segment><metadata><OBJECT_NAME>" + r.name + "</OBJECT_NAME><OBJECT_ID>1998-067A</OBJECT_ID>"
                "<CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME><TIME_SYSTEM>UTC</TIME_SYSTEM>"
                "<MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY></metadata><data><meanElements><EPOCH>" + r.epoch +
                "</EPOCH><MEAN_MOTION>15.72125391</MEAN_MOTION><ECCENTRICITY>.0006703</ECCENTRICITY>"
                "<INCLINATION>51.6416</INCLINATION><RA_OF_ASC_NODE>" + r.raan + "</RA_OF_ASC_NODE>"
                "<ARG_OF_PERICENTER>130.5360</ARG_OF_PERICENTER><MEAN_ANOMALY>325.0288</MEAN_ANOMALY></meanElements>"
                "<tleParameters><EPHEMERIS_TYPE>0</EPHEMERIS_TYPE><CLASSIFICATION_TYPE>U</CLASSIFICATION_TYPE>"
                "<NORAD_CAT_ID>" + r.norad + "</NORAD_CAT_ID><ELEMENT_SET_NO>999</ELEMENT_SET_NO>"
                "<REV_AT_EPOCH>56353</REV_AT_EPOCH><BSTAR>.16538E-3</BSTAR><MEAN_MOTION_DOT>.20137E-3</MEAN_MOTION_DOT>"
                "<MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT></tleParameters></data></segment></body></omm>\n";
    }
    return text + "</ndm>\n";
}

inline std::string KvnMessage(const std::vector<OmmValues>& records) {
    std::string text;
    for (const OmmValues& r : records) {
        // There is no enclosing header: the CCSDS_OMM_VERS line opens each record, and an empty
        // list gives empty text. The template adds [deg] to the RAAN, so a caller passes the
        // number without a unit.
        text += "CCSDS_OMM_VERS = 2.0\nCREATION_DATE = 2024-01-17T12:00:00\nORIGINATOR = 18 SPCS\n\n"
                "OBJECT_NAME = " + r.name + "\nOBJECT_ID = 1998-067A\nCENTER_NAME = EARTH\nREF_FRAME = TEME\n"
                "TIME_SYSTEM = UTC\nMEAN_ELEMENT_THEORY = SGP4\n\nEPOCH = " + r.epoch +
                "\nMEAN_MOTION = 15.72125391 [rev/day]\nECCENTRICITY = .0006703\nINCLINATION = 51.6416 [deg]\n"
                "RA_OF_ASC_NODE = " + r.raan + " [deg]\nARG_OF_PERICENTER = 130.5360 [deg]\n"
                "MEAN_ANOMALY = 325.0288 [deg]\n\nEPHEMERIS_TYPE = 0\nCLASSIFICATION_TYPE = U\nNORAD_CAT_ID = " +
                r.norad + "\nELEMENT_SET_NO = 999\nREV_AT_EPOCH = 56353\nBSTAR = .16538E-3\n"
                "MEAN_MOTION_DOT = .20137E-3\nMEAN_MOTION_DDOT = 0\n\n";
    }
    return text;
}

inline std::string MessageIn(omm::OmmFormat form, const std::vector<OmmValues>& records) {
    switch (form) {
        case omm::OmmFormat::Json: return JsonMessage(records);
        case omm::OmmFormat::Csv: return CsvMessage(records);
        case omm::OmmFormat::Xml: return XmlMessage(records);
        case omm::OmmFormat::Kvn: return KvnMessage(records);
    }
    // Reached only by a value outside the four cases. With no default above, a compiler can warn
    // when an enumerator is not handled.
    return "";
}

// Tests loop over this list to cover the forms, so a form added to MessageIn is exercised by those
// loops only once it is listed here too.
inline const omm::OmmFormat kAllForms[] = {omm::OmmFormat::Json, omm::OmmFormat::Csv, omm::OmmFormat::Xml,
                                         omm::OmmFormat::Kvn};

// A record as its fields in the order they are written, for messages of any content.
using OmmFields = std::vector<std::pair<std::string, std::string>>;

// JSON writes a value that is a number as a number, with the 0 that JSON requires before a
// leading point ("-.00000275" is -0.00000275); other values as strings.
inline std::string JsonValue(const std::string& value) {
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    // The parse must consume the whole text: 2008-05-02 stops after 2008 and becomes a string. The
    // character check then turns away what strtod accepts but JSON does not, such as nan, inf and
    // 0x1F.
    const bool number = !value.empty() && *end == '\0' && value.find_first_not_of("0123456789.-+eE") == std::string::npos;
    if (!number) return "\"" + value + "\"";
    if (value[0] == '.') return "0" + value;
    // Searching backwards from position 0 is a prefix test. The substring drops the minus, which
    // is put back before the 0.
    if (value.rfind("-.", 0) == 0) return "-0" + value.substr(1);
    return value;
}

// The records in the form: JSON numbers where a value is one, CSV under a header of the
// first record's names, XML with the metadata, the mean elements and the rest each in its
// block, KVN with the angles' units.
inline std::string MessageOf(omm::OmmFormat form, const std::vector<OmmFields>& records) {
    const auto isMetadata = [](const std::string& name) { return name == "OBJECT_NAME" || name == "OBJECT_ID"; };
    const auto isMeanElement = [](const std::string& name) {
        // Whole names are compared, so MEAN_MOTION_DOT does not count as MEAN_MOTION and falls to
        // the third block.
        for (const char* mean : {"EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
                                 "ARG_OF_PERICENTER", "MEAN_ANOMALY"}) {
            if (name == mean) return true;
        }
        return false;
    };
    std::string text;
    switch (form) {
        case omm::OmmFormat::Json:
            for (const OmmFields& record : records) {
                // The text is empty only at the first record, which opens the array; later ones
                // are preceded by a comma.
                text += text.empty() ? "[\n  {" : ",\n  {";
                for (std::size_t i = 0; i < record.size(); ++i) {
                    text += (i == 0 ? "\n    \"" : ",\n    \"") + record[i].first + "\": " + JsonValue(record[i].second);
                }
                text += "\n  }";
            }
            return text + "\n]\n";
        case omm::OmmFormat::Csv:
            // The list must hold at least one record, because front() is read. Rows carry values
            // by position, so each record needs the same fields in the same order as the first.
            for (std::size_t i = 0; i < records.front().size(); ++i) text += (i ? "," : "") + records.front()[i].first;
            text += "\r\n";
            for (const OmmFields& record : records) {
                for (std::size_t i = 0; i < record.size(); ++i) text += (i ? "," : "") + record[i].second;
                text += "\r\n";
            }
            return text;
        case omm::OmmFormat::Xml: {
            text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ndm>\n";
            for (const OmmFields& record : records) {
                std::string blocks[3];
                for (const auto& [name, value] : record) {
                    // Index 0 is metadata, 1 the mean elements and 2 all other fields. Order is
                    // kept within a block, but grouping can move a field ahead of ones listed
                    // before it.
                    blocks[isMetadata(name) ? 0 : isMeanElement(name) ? 1 : 2] += "<" + name + ">" + value + "</" + name + ">";
                }
                text += "<omm id=\"CCSDS_OMM_VERS\" version=\"2.0\"><header/><body><segment><metadata>" + blocks[0] +
                        "</metadata><data><meanElements>" + blocks[1] + "</meanElements><tleParameters>" + blocks[2] +
                        "</tleParameters></data></segment></body></omm>\n";
            }
            return text + "</ndm>\n";
        }
        case omm::OmmFormat::Kvn:
            for (const OmmFields& record : records) {
                text += "CCSDS_OMM_VERS = 2.0\n";
                for (const auto& [name, value] : record) {
                    const bool angle = name == "INCLINATION" || name == "RA_OF_ASC_NODE" || name == "ARG_OF_PERICENTER" ||
                                       name == "MEAN_ANOMALY";
                    // The unit is chosen by name for the four angles. Other fields go out without
                    // one, MEAN_MOTION included, unlike in KvnMessage.
                    text += name + " = " + value + (angle ? " [deg]" : "") + "\n";
                }
                text += "\n";
            }
            return text;
    }
    return text;
}

}  // namespace velmora::testing
