/*
 * Opens and reads through the POSIX calls; O_CLOEXEC keeps the descriptor out of programs started
 * by exec.
 */
#include <fcntl.h>
#include <unistd.h>

#include "files/file_reading.h"

namespace velmora {

OpenFile OpenForReading(const std::string& path) { return OpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

ssize_t SystemRead(int descriptor, void* into, size_t count) { return ::read(descriptor, into, count); }

}  // namespace velmora
