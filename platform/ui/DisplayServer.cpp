/*
 * Checks whether the display server named by the environment accepts a connection, trying the
 * Wayland socket first and then the X display. Each probe opens a socket, connects and closes it
 * at once without sending anything, so the result only says that something listens there. Local
 * displays are reached through a unix socket, either a path or an abstract name. An X display on
 * another host is reached over TCP with a bounded wait, so a dead host cannot hold start-up for
 * long.
 */
#include "DisplayServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace platform::ui {
namespace {

// A remote X server gets this long to answer.
constexpr int kConnectMilliseconds = 1500;
// X servers listen on this port plus the display number, so display :2 on another host is port
// 6002.
constexpr int kFirstXPort = 6000;

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Connects to a unix socket; abstract names start with '@'.
bool ConnectsToSocket(const std::string& path)
{
    // A name that is empty or does not fit in sun_path fails before any socket is made.
    sockaddr_un address {};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // The '@' was copied in only to hold the place of the leading NUL byte that marks an abstract
    // name.
    if (path[0] == '@')
        address.sun_path[0] = '\0';
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length covers exactly the name, with no terminating NUL. An abstract name needs this
    // because all its bytes are significant.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

// Connects to host:port, waiting at most kConnectMilliseconds.
bool ConnectsToHost(const std::string& host, int port)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (addrinfo* at = found; at && !connected; at = at->ai_next) {
        // The socket is non-blocking so connect does not wait for the system's own timeout. The
        // addresses from getaddrinfo are tried in turn until one connects.
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, at->ai_addr, at->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            connected = poll(&waiting, 1, kConnectMilliseconds) == 1 &&
                        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return connected;
}

}  // namespace

bool DisplayServer::Reachable()
{
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (!wayland.empty() && ConnectsToSocket(WaylandSocket(wayland)))
        return true;
    const std::string x = Variable("DISPLAY");
    return !x.empty() && XDisplayReachable(x);
}

std::string DisplayServer::WaylandSocket(const std::string& name)
{
    if (name.front() == '/')
        return name;
    const std::string folder = Variable("XDG_RUNTIME_DIR");
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool DisplayServer::XDisplayReachable(const std::string& name)
{
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return false;
    int number = -1;
    const char* digits = name.data() + colon + 1;
    const auto parsed = std::from_chars(digits, name.data() + name.size(), number);
    // The number must parse and be at most 54000, keeping the port at most 60000. Text after the
    // digits, such as ".0" for the screen, is ignored; "host:" and "host:abc" fail.
    if (parsed.ec != std::errc() || parsed.ptr == digits || number < 0 || number > 60000 - kFirstXPort)
        return false;
    const std::string host = name.substr(0, colon);
    // With no host, or the host "unix", the local socket is tried as a path and then as the
    // abstract name of the same path.
    if (host.empty() || host == "unix") {
        const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(number);
        return ConnectsToSocket(socketPath) || ConnectsToSocket("@" + socketPath);
    }
    return ConnectsToHost(host, kFirstXPort + number);
}

}  // namespace platform::ui
