#pragma once
// The element sets and delays the refit is tried on, and the two steps around it: the
// plain shift (velmora's own) and the writing of the refitted fields into the lines.

#include <cstdint>
#include <string>

#include "core/set_shift.h"
#include "core/tle_checksum.h"
#include "orbit/refit.h"
#include "orbit/set_refit.h"

namespace velmora::orbit::testing {

struct RefitSet {
    const char* name;
    const char* line1;
    const char* line2;
};

// Deep-space sets of the kinds a delayed launch puts up.
inline const RefitSet kDeepSpaceSets[] = {
    {"transfer orbit from a 6 degree site",
     "1 57321U 23101B   23187.91666667  .00001234  00000-0  45123-3 0  9991",
     "2 57321   6.0123 178.4321 7301234 178.0123  10.2345  2.25678901   128"},
    {"transfer orbit from a 27 degree site",
     "1 58102U 23159B   23280.12345678  .00000567  00000-0  21987-3 0  9995",
     "2 58102  27.0012 312.7654 7283456 179.9876 355.4321  2.27812345   456"},
    {"transfer orbit from a 51.6 degree site",
     "1 59871U 24078C   24096.54321098 -.00000123  00000-0 -12345-4 0  9991",
     "2 59871  51.6123  45.6789 7012345 250.4321 100.1234  2.41234567  1329"},
    {"geostationary",
     "1 55841U 23045A   24201.33445566 -.00000275  00000-0  00000+0 0  9996",
     "2 55841   0.0512  85.1234 0001987 301.2345 150.1234  1.00271234 12345"},
    {"geostationary, inclination and eccentricity near zero",
     "1 56123U 23088A   25012.87654321  .00000089  00000-0  00000+0 0  9990",
     "2 56123   0.0300 301.5432 0000150  12.3456 200.9876  1.00273812  4568"},
    {"Molniya",
     "1 49911U 21087A   24333.21098765  .00000156  00000-0  12345-3 0  9995",
     "2 49911  62.8712 263.4567 7236541 268.3456  15.6789  2.00612345 23450"},
    {"Tundra",
     "1 50321U 21118A   25045.67890123 -.00000054  00000-0  00000+0 0  9995",
     "2 50321  63.2012  42.1234 2665432 270.1234  88.7654  1.00273456 15675"},
    {"navigation, half a day",
     "1 48859U 21054A   24150.44556677  .00000012  00000-0  00000+0 0  9994",
     "2 48859  55.1234 178.9876 0078123  45.6789 314.5678  2.00563456 22348"},
    {"navigation, fourteen hours",
     "1 59598U 24079B   25077.11223344 -.00000067  00000-0  00000+0 0  9992",
     "2 59598  56.9876 322.4455 0004567 301.2233  58.7766  1.70475678 13457"},
    {"apogee 400,000 km, near perigee",
     "1 60123U 24112A   24300.99887766  .00000345  00000-0  32109-3 0  9991",
     "2 60123  28.7654  10.9876 9657123 200.1234   2.3456  0.09457123   238"},
    {"apogee 400,000 km, near apogee",
     "1 60457U 24139B   24210.45678912  .00000102  00000-0  11234-3 0  9999",
     "2 60457  51.8123 233.4567 9648765  15.4321 179.8765  0.09534567    41"},
};

// Near-Earth sets: the plain shift is exact for them, and is kept.
inline const RefitSet kNearEarthSets[] = {
    {"space station", "1 25544U 98067A   24187.50000000  .00016717  00000-0  10270-3 0  9992",
     "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"},
    {"sun-synchronous", "1 43013U 17073A   24100.12345678  .00000123  00000-0  56789-4 0  9997",
     "2 43013  98.7123  12.3456 0001234  90.1234 269.9876 14.19512345345670"},
    {"6.45 rev/day, just inside the near-Earth band",
     "1 41019U 15062A   24050.25000000  .00000010  00000-0  00000+0 0  9997",
     "2 41019  55.0123 100.2345 0100123  45.6789 315.4321  6.45123456 65437"},
};

// A geostationary set whose inclination (0.0008 deg) is far below SDP4's lunar-solar
// inclination periodic: at some new epochs no set reaches the target's orbit plane
// (10800 s: none as written comes closer than the plain shift; -25200 s: a nearer one does).
inline const RefitSet kOutOfReach = {"geostationary, inclination 0.0008 deg",
                                     "1 56123U 23088A   25012.87654321  .00000089  00000-0  00000+0 0  9990",
                                     "2 56123   0.0008 301.5432 0000150  12.3456 200.9876  1.00273812  4563"};

// Orbits where the refit used to break, with the delays it broke at.
struct HardCase {
    RefitSet set;
    std::int64_t delay;
};
inline const HardCase kHardCases[] = {
    // Near perigee, where the fit found sets thousands of kilometres off (a mean motion of
    // 0.0747 or 41.7 rev/day) or none.
    {{"lunar transfer near perigee", "1 58003U 23001A   29030.89926240  .00000000  00000-0  00000-0 0  9990",
      "2 58003  29.1000  13.5000 9671576 176.4000   1.2500  0.09468294972578"}, 10800},
    {{"lunar transfer near perigee", "1 58003U 23001A   29030.89926240  .00000000  00000-0  00000-0 0  9990",
      "2 58003  29.1000  13.5000 9671576 176.4000   1.2500  0.09468294972578"}, -21600},
    // An inclination of 0.01 degrees: the RAAN barely moves the set.
    {{"geostationary at 0.0100 degrees", "1 56001U 23045A   24201.33445566 -.00000275  00000-0  00000+0 0  9996",
      "2 56001   0.0100 340.3714 0001006  88.7658 322.9860  1.00270302214142"}, 10800},
    // Circles, where the fit "did not converge: still 0.0 m from the target".
    {{"circular geostationary at 0.05 degrees", "1 56002U 23045A   24201.33445566 -.00000275  00000-0  00000+0 0  9996",
      "2 56002   0.0500 120.0000 0000000   0.0000 240.0000  1.00271234 12345"}, 10800},
    {{"circular geostationary at 5 degrees", "1 56003U 23045A   24201.33445566 -.00000275  00000-0  00000+0 0  9996",
      "2 56003   5.0000 120.0000 0000000   0.0000 240.0000  1.00271234 12345"}, 10800},
    // SGP4 drags a perigee of 173 km: a fit that lowers it to 133 km decayed ten times as fast.
    {{"transfer orbit with a low perigee and a drag term",
      "1 51230U 22013B   22075.87563037  .00015000  00000-0  34000-2 0  8831",
      "2 51230  20.6300  19.5754 7321242 178.0000 306.0708  2.27053280707043"}, 10800},
    // A geostationary set's RAAN and perigee nearly undetermined, a day out.
    {{"geostationary, inclination and eccentricity near zero, a day out", kDeepSpaceSets[4].line1,
      kDeepSpaceSets[4].line2}, -86400 - 3600},
};

// A deep-space set that does not propagate at its own epoch (mean motion 0.00001 rev/day).
inline const RefitSet kFailsAtEpoch = {"fails at its epoch",
                                       "1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
                                       "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521"};

// Minutes, hours and days, both ways.
inline const std::int64_t kDelaysSeconds[] = {600, -2400, 10800, -25200, 172800, -777600};

// A satellite closer than this to the target, or within one arc-second of it as seen
// from the Earth's centre, is where the delayed launch puts it.
constexpr double kToleranceM = 100.0;
constexpr double kArcSecond = 4.84813681109536e-6;  // rad
inline double ToleranceM(double radiusM) { return std::max(kToleranceM, radiusM * kArcSecond); }

struct Lines {
    std::string line1, line2;
};

// The plain shift as velmora-cli makes it, with the checksums rewritten.
inline Lines PlainShift(const Lines& original, std::int64_t seconds) {
    Lines shifted = original;
    ShiftElementSet(shifted.line1, shifted.line2, TimeChange::Of(seconds), FieldReading::Strict);
    FixChecksum(shifted.line1.data(), shifted.line1.size());
    FixChecksum(shifted.line2.data(), shifted.line2.size());
    return shifted;
}

// Line 2 with the refitted fields written in, as velmora-cli writes them.
inline std::string WriteFields(std::string line2, const WrittenFields& f) {
    WriteLine2Fields(line2.data(), line2.size(), f);
    return line2;
}

// Both lines as velmora-cli writes a refitted set: line 1 gets the drag term where it was rescaled.
inline Lines Written(const Lines& plain, const RefitResult& r) {
    Lines written = plain;
    if (r.outcome != RefitOutcome::Refitted) return written;
    written.line2 = WriteFields(written.line2, r.fields);
    if (r.bstarRescaled) WriteBstarField(written.line1.data(), written.line1.size(), r.fields);
    return written;
}

}  // namespace velmora::orbit::testing
