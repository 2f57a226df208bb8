#pragma once
// Reading a file's bytes at an offset without moving its position, so that several
// threads may read one file at once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Reads up to `count` bytes at `offset` of the file open on `descriptor`: fewer only where
// the file ends. Throws FileError, naming `displayName`, when the system fails.
std::size_t ReadAt(int descriptor, std::uint64_t offset, char* into, std::size_t count,
                   const std::string& displayName);

}  // namespace velmora
