#include <fcntl.h>

#include "files/file_reading.h"

namespace velmora {

OpenFile OpenForReading(const std::string& path) { return OpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

}  // namespace velmora
