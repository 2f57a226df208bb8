#pragma once
// Element sets for the tests, built from one real set (the space station) with the
// year, epoch and RAAN fields swapped in, so each case shows the fields it is about.

#include <string>

namespace velmora::testing {

inline const std::string kTitle = "ISS (ZARYA)";
// Columns 1-18, then year (19-20), epoch (21-32), and the rest of line 1 to column 69.
inline const std::string kLine1Head = "1 25544U 98067A   ";
inline const std::string kLine1Tail = "  .00020137  00000-0  16538-3 0  9993";
// Columns 1-17, RAAN (18-25), and the rest of line 2 to column 69.
inline const std::string kLine2Head = "2 25544  51.6416 ";
inline const std::string kLine2Tail = " 0006703 130.5360 325.0288 15.72125391563537";

inline std::string Line1(const std::string& year, const std::string& epoch) { return kLine1Head + year + epoch + kLine1Tail; }
inline std::string Line2(const std::string& raan) { return kLine2Head + raan + kLine2Tail; }

// A whole set with the given line end after the title, line 1 and line 2.
inline std::string ElementSet(const std::string& year, const std::string& epoch, const std::string& raan,
                              const std::string& lineEnd = "\r\n") {
    return kTitle + lineEnd + Line1(year, epoch) + lineEnd + Line2(raan) + lineEnd;
}

// The worked example: year 08, epoch 123.45678901, RAAN 247.4627, CR LF line ends.
inline const std::string kWorkedExample = ElementSet("08", "123.45678901", "247.4627");

}  // namespace velmora::testing
