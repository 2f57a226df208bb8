/*
 * Fills the caller's block with repeated pread calls, since one call may return less than was
 * asked.
 */
#include "files/positioned_reading.h"

#include <cerrno>
#include <unistd.h>

#include "files/file_errors.h"

namespace velmora {

std::size_t ReadAt(int descriptor, std::uint64_t offset, char* into, std::size_t count,
                   const std::string& displayName) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t read = ::pread(descriptor, into + done, count - done, static_cast<off_t>(offset + done));
        if (read == 0) break;
        if (read < 0) {
            // Interrupted before any byte arrived, so `done` still holds and the same range is
            // asked for again.
            if (errno == EINTR) continue;
            throw FileError("cannot read " + DescribeFileProblem(displayName, errno));
        }
        done += static_cast<std::size_t>(read);
    }
    return done;
}

}  // namespace velmora
