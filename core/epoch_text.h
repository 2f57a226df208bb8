#pragma once
// The display text of an epoch day: "DDD:hh:mm:ss.cc", the day of year that has begun
// and the time of day cut to hundredths of a second.

#include <string>

namespace velmora {

std::string EpochText(double epochDay);

}  // namespace velmora
