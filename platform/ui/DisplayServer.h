#pragma once
// The display the environment names (WAYLAND_DISPLAY, DISPLAY): whether its
// server takes a connection. A variable left over from a closed session or a
// forwarding that broke would otherwise make the toolkit end the program.
#include <string>

namespace platform::ui {

class DisplayServer {
public:
    // True when the Wayland compositor or the X server named accepts a
    // connection (a unix socket, or TCP for an X display on another host).
    static bool Reachable();

    // The socket of a Wayland display name: itself when absolute, else in
    // XDG_RUNTIME_DIR; empty when there is none.
    static std::string WaylandSocket(const std::string& name);
    // Whether the X display named ("[host]:number[.screen]") takes a
    // connection.
    static bool XDisplayReachable(const std::string& name);
};

}  // namespace platform::ui
