#include "files/positioned_reading.h"

#include <algorithm>
#include <io.h>
#include <windows.h>

#include "files/file_errors.h"
#include "files/windows_text.h"

namespace velmora {

// ReadFile at an offset: a read of a file opened for synchronous reading then takes the
// offset given, whatever another thread reads meanwhile.
std::size_t ReadAt(int descriptor, std::uint64_t offset, char* into, std::size_t count,
                   const std::string& displayName) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    std::size_t done = 0;
    while (done < count) {
        constexpr std::size_t kMaxRead = 1u << 30;
        const std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD read = 0;
        if (!::ReadFile(handle, into + done, static_cast<DWORD>(std::min(count - done, kMaxRead)), &read, &position)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            throw FileError("cannot read " + DescribeFileProblem(displayName, ErrnoFromWindowsError(error)));
        }
        if (read == 0) break;
        done += read;
    }
    return done;
}

}  // namespace velmora
