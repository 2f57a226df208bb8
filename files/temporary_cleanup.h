#pragma once
// Named temporary files that must not outlive the process: SIGINT, SIGTERM, SIGHUP and
// SIGPIPE remove them before the signal ends the process as it would have anyway.

namespace velmora {

// Registers a path for removal on those signals; returns its slot, or -1 when every
// slot is taken (the file is then removed only on the normal paths).
int RemoveOnSignal(const char* path);
// The file is gone or renamed: the slot no longer names it.
void ForgetOnSignal(int slot);

}  // namespace velmora
