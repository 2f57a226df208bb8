#include "cli/standard_input.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace velmora::cli {
namespace {

bool WriteAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the bytes, then copies the source to its end, then closes both: the reader
// sees the end of its input when the original input ends, or earlier if a read fails.
void Refill(std::string bytes, int source, int sink) {
    if (WriteAll(sink, bytes.data(), bytes.size())) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t count = ::read(source, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0 || !WriteAll(sink, buffer, static_cast<std::size_t>(count))) break;
        }
    }
    ::close(source);
    ::close(sink);
}

}  // namespace

bool PutBackOnStandardInput(std::string bytes) {
    const auto length = static_cast<off_t>(bytes.size());
    if (::lseek(STDIN_FILENO, -length, SEEK_CUR) >= 0) return true;

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const int source = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (source < 0 || ::dup2(ends[0], STDIN_FILENO) < 0) {
        const int problem = errno;
        if (source >= 0) ::close(source);
        ::close(ends[0]);
        ::close(ends[1]);
        errno = problem;
        return false;
    }
    ::close(ends[0]);
    // The thread ends with the input; the program does not wait for it at exit.
    std::thread(Refill, std::move(bytes), source, ends[1]).detach();
    return true;
}

}  // namespace velmora::cli
