// On Windows a console's Ctrl+C, Ctrl+Break or closing ends the process from a thread of
// its own: that thread removes the registered temporaries before the process goes.

#include <mutex>
#include <string>
#include <windows.h>

#include "files/temporary_cleanup.h"
#include "files/windows_text.h"

namespace velmora {
namespace {

constexpr int kSlots = 4;

std::mutex g_lock;
std::wstring g_paths[kSlots];
bool g_inUse[kSlots];

BOOL WINAPI RemoveTemporaries(DWORD) {
    const std::lock_guard<std::mutex> hold(g_lock);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_inUse[slot]) ::DeleteFileW(g_paths[slot].c_str());
    }
    return FALSE;  // the default handler then ends the process as it would have anyway
}

}  // namespace

int RemoveOnSignal(const char* path) {
    static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE);
    (void)installed;
    const std::lock_guard<std::mutex> hold(g_lock);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_inUse[slot]) continue;
        g_paths[slot] = WideFromUtf8(path);
        g_inUse[slot] = true;
        return slot;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (slot >= 0 && slot < kSlots) g_inUse[slot] = false;
}

}  // namespace velmora
