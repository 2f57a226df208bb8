#pragma once
// The SGP4 near-Earth and SDP4 deep-space propagator of the 2006 revision of Spacetrack
// Report No. 3 (Vallado, Crawford, Hujsak, Kelso, AIAA 2006-6753): WGS-72 constants and
// the improved operation mode. Positions and velocities are in the TEME frame. It takes
// numbers; set_refit.h reads them from an element set's text. Each function of sgp4.cpp
// names the routine of that paper's code it implements.

#include <array>

namespace velmora::orbit {

// The mean elements as an element set holds them.
struct MeanElements {
    int epochYear = 0;               // the two-digit year field: 57-99 stand for 1957-1999, 00-56 for 2000-2056
    double epochDay = 0.0;           // day of the year with its fraction; 1.0 is 1 January 0h UTC
    double meanMotionDot = 0.0;      // first derivative of the mean motion over 2, rev/day^2 (SGP4 does not use it)
    double meanMotionDdot = 0.0;     // second derivative over 6, rev/day^3 (SGP4 does not use it)
    double bstar = 0.0;              // drag term, 1/Earth radii
    double inclinationDeg = 0.0;
    double raanDeg = 0.0;
    double eccentricity = 0.0;
    double argPerigeeDeg = 0.0;
    double meanAnomalyDeg = 0.0;
    double meanMotionRevPerDay = 0.0;
};

// The model's error codes, with their usual numbers.
enum class PropagationError {
    None = 0,
    Eccentricity = 1,           // mean eccentricity outside [-0.001, 1)
    MeanMotion = 2,             // mean motion not positive
    PerturbedEccentricity = 3,  // eccentricity outside [0, 1] after the lunar-solar periodics
    SemiLatusRectum = 4,        // negative semi-latus rectum
    Decayed = 6,                // the position lies inside the Earth
};

// A few words for a message, e.g. "mean motion not positive".
const char* Describe(PropagationError error);

struct StateVector {
    std::array<double, 3> positionKm{};
    std::array<double, 3> velocityKmPerS{};
};

struct Propagation {
    PropagationError error = PropagationError::None;
    StateVector state;  // meaningful only without an error
};

// Whether SGP4 treats these elements as deep space (SDP4): an orbital period of 225
// minutes or more, from the mean motion recovered from the element set's (Kozai) mean
// motion with the eccentricity and inclination. Cheap: no initialisation.
bool IsDeepSpace(const MeanElements& elements);

// One element set initialised for propagation. Propagating does not change it: every
// call starts from the epoch, and the resonance integration takes the same steps as a
// propagator that keeps its last step would.
class Propagator {
public:
    explicit Propagator(const MeanElements& elements);

    bool DeepSpace() const { return deepSpace_; }
    // The state `minutes` after the epoch (negative before it).
    Propagation At(double minutes) const;

    // Which of the model's ways of working the set takes: a set that changes it follows
    // other equations, not a nearby orbit.
    enum class Resonance { None, OneDay, HalfDay };
    struct ModelBranch {
        bool deepSpace = false;
        Resonance resonance = Resonance::None;  // deep space only
        bool nodeRatesDropped = false;          // deep space within 3 degrees of the equator: no lunar-solar node rates
        bool operator==(const ModelBranch&) const = default;
    };
    ModelBranch Branch() const;

    // The mean semi-major axis, km, that the drag term takes off in the first `minutes`.
    double DragDecayKm(double minutes) const;
    // The drag term that would take `decayKm` off in the first `minutes`, the rest of the
    // set as it is. For SDP4's simplified drag (every deep-space set), where the decay is
    // a quadratic in the drag term; NaN where no drag term gives that decay.
    double BstarForDecay(double decayKm, double minutes) const;

    // The terms computed once per element set.
    struct Terms {
        // Mean elements at epoch, radians and radians per minute.
        double inclo, nodeo, ecco, argpo, mo, noKozai, noUnkozai, bstar;
        // Near-Earth secular and drag terms.
        double aycof, con41, cc1, cc2, cc4, cc5, d2, d3, d4, delmo, eta, argpdot, omgcof, sinmao;
        double t2cof, t3cof, t4cof, t5cof, x1mth2, x7thm1, mdot, nodedot, xlcof, xmcof, nodecf;
        bool simplifiedDrag;
        // Deep space: lunar-solar periodic coefficients and the mean longitudes of Moon and Sun.
        double e3, ee2, se2, se3, sgh2, sgh3, sgh4, sh2, sh3, si2, si3, sl2, sl3, sl4;
        double xgh2, xgh3, xgh4, xh2, xh3, xi2, xi3, xl2, xl3, xl4, zmol, zmos;
        // Deep space: secular rates, resonance coefficients and the integrator's start.
        double dedt, didt, dmdt, dnodt, domdt;
        double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
        double del1, del2, del3, xfact, xlamo, gsto;
        int resonance;  // 0 none, 1 one-day (geosynchronous), 2 half-day with eccentricity >= 0.5: Resonance
    };

private:
    Terms k_{};
    bool deepSpace_ = false;
};

}  // namespace velmora::orbit
