#pragma once
// What the number tests compare with: the C library's strtod, bit for bit.

#include <cmath>
#include <cstring>

namespace velmora::testing {

// The reference is glibc's strtod, through which the numbers of element sets have always
// been read; another C library (Windows') reads some texts otherwise, such as "-0".
#ifdef __GLIBC__
constexpr bool kReferenceIsGlibc = true;
#else
constexpr bool kReferenceIsGlibc = false;
#endif

// The same double bit for bit; a NaN is the same NaN by its sign.
inline bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace velmora::testing
