#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>

#include "files/file_reading.h"
#include "files/windows_text.h"

namespace velmora {

// Binary: the bytes arrive as they are on disk, carriage returns included.
OpenFile OpenForReading(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) {
        errno = path.empty() ? ENOENT : EINVAL;
        return OpenFile(-1);
    }
    return OpenFile(::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
}

// _read takes at most INT_MAX bytes at once.
ssize_t SystemRead(int descriptor, void* into, size_t count) {
    return ::_read(descriptor, into, static_cast<unsigned>(std::min<size_t>(count, INT_MAX)));
}

}  // namespace velmora
