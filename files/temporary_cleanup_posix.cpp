#include "files/temporary_cleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace velmora {
namespace {

constexpr int kSlots = 4;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Read by the signal handler: a slot's path is complete whenever its flag is set.
char g_paths[kSlots][PATH_MAX];
volatile std::sig_atomic_t g_inUse[kSlots];

extern "C" void RemoveTemporariesAndDie(int signal) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_inUse[slot]) ::unlink(g_paths[slot]);
    }
    // The default action of the signal ends the process, with the status a caller expects.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandlersOnce() {
    static const bool installed = [] {
        for (const int signal : kSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;  // nohup
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndDie;
            sigfillset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

int RemoveOnSignal(const char* path) {
    if (std::strlen(path) >= PATH_MAX) return -1;
    InstallHandlersOnce();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_inUse[slot]) continue;
        std::strcpy(g_paths[slot], path);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is whole before the flag
        g_inUse[slot] = 1;
        return slot;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    if (slot >= 0 && slot < kSlots) g_inUse[slot] = 0;
}

}  // namespace velmora
