#pragma once
// Angles: degrees as element sets write them, radians as the orbit model works in them.

#include <cmath>
#include <numbers>

namespace velmora {

constexpr double kFullTurnDegrees = 360.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

constexpr double Radians(double degrees) { return degrees * kRadiansPerDegree; }
constexpr double Degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

// Degrees within [0, 360): the exact remainder after whole turns, never -0.
inline double ReduceToFullTurn(double degrees) {
    double reduced = std::fmod(degrees, kFullTurnDegrees);
    if (reduced < 0) reduced += kFullTurnDegrees;
    if (reduced == 0) reduced = 0.0;
    return reduced;
}

}  // namespace velmora
