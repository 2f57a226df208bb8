#pragma once
// Driving the X server from a test as a user would: shell tools (xdotool, import) run
// against the test's display.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace velmora::testing {

inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; answers its standard output, or nothing when it failed.
inline std::optional<std::string> Shell(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

// Turns the mouse wheel over a point of the screen: positive steps scroll down.
inline bool TurnWheel(const wxPoint& at, int steps) {
    const char* button = steps > 0 ? "5" : "4";
    const int count = steps > 0 ? steps : -steps;
    return Shell("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click --repeat " +
                 std::to_string(count) + " --delay 30 " + button)
        .has_value();
}

// True when a window manager runs on the test's display (it announces itself on the root window).
inline bool WindowManagerRuns() {
    return Shell("xprop -root _NET_SUPPORTING_WM_CHECK").value_or("").find("window id") != std::string::npos;
}

// True once the window manager has put its frame around the X window `window` (and said
// how large the frame is), or when there is no window manager.
inline bool IsFramed(const std::string& window) {
    return !WindowManagerRuns() ||
           Shell("xprop -id " + window + " _NET_FRAME_EXTENTS").value_or("").find('=') != std::string::npos;
}

// The number after "name" (as "name: 12" or "name = 12") in a tool's output; 0 when absent.
inline int NumberAfter(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(name);
    if (at == std::string::npos) return 0;
    const std::size_t digits = output.find_first_of("-0123456789", at + name.size());
    return digits == std::string::npos ? 0 : std::atoi(output.c_str() + digits);
}

// Where the X window `window` lies on the screen with the window manager's frame around
// it, in the screen's own pixels (at twice the scale, two for each of the toolkit's).
inline std::optional<wxRect> FramedScreenRect(const std::string& window) {
    const auto info = Shell("xwininfo -id " + window);
    const auto extents = Shell("xprop -id " + window + " _NET_FRAME_EXTENTS");
    if (!info || !extents) return std::nullopt;
    int left = 0, right = 0, top = 0, bottom = 0;  // none without a window manager
    const std::size_t values = extents->find('=');
    if (values != std::string::npos &&
        std::sscanf(extents->c_str() + values + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom) != 4)
        return std::nullopt;
    return wxRect(NumberAfter(*info, "Absolute upper-left X:") - left, NumberAfter(*info, "Absolute upper-left Y:") - top,
                  NumberAfter(*info, "Width:") + left + right, NumberAfter(*info, "Height:") + top + bottom);
}

// The screen's size in its own pixels.
inline wxSize ScreenSize() {
    const std::string root = Shell("xwininfo -root").value_or("");
    return wxSize(NumberAfter(root, "Width:"), NumberAfter(root, "Height:"));
}

// The visible windows of process `pid` whose name matches an extended regular expression.
inline std::optional<std::string> FindWindow(int pid, const std::string& name) {
    const auto found =
        Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name " + Quote(name));
    if (!found || found->empty()) return std::nullopt;
    return found->substr(0, found->find('\n'));
}

}  // namespace velmora::testing
