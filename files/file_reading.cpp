#include "files/file_reading.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_errors.h"

namespace velmora {

std::string DescribeFileProblem(const std::string& path, int errorNumber) {
    return "'" + path + "': " + std::strerror(errorNumber);
}

OpenFile::~OpenFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

OpenFile OpenForReading(const std::string& path) { return OpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

std::string ReadElementSetText(int descriptor, const std::string& displayName) {
    const std::string tooLarge = "'" + displayName + "' is larger than " +
                                 std::to_string(kMaxElementSetFileBytes / (1024 * 1024)) +
                                 " MiB and cannot be an element-set file; nothing was loaded.";
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && static_cast<std::uint64_t>(status.st_size) > kMaxElementSetFileBytes) throw FileError(tooLarge);
    std::string bytes;
    // A catalog of many megabytes is read into one allocation instead of a growing one.
    if (regular) bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw FileError("Could not read " + DescribeFileProblem(displayName, errno) + "; nothing was loaded.");
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > kMaxElementSetFileBytes) throw FileError(tooLarge);
    }
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

}  // namespace velmora
