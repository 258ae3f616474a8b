// The start-up measurement's clock: starts a program and prints, as "PID MILLISECONDS", its process
// id and the time from its start to the mapping of its first window, of its own process and, when
// a name is given, of that title. It listens on the X server through one connection made before
// the program starts, so that watching costs the server nothing while the program starts (asking
// again and again, as a polling client would, makes the program's own requests wait). The program
// keeps running, its output going nowhere, and the watch ends with it. Usage: kavel_map_watch [--name TITLE] PROGRAM [ARGUMENTS...]
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::string> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, name, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, std::size_t(xcb_get_property_value_length(reply.get())));
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    std::optional<std::string> title;
    if (argc > 2 && std::strcmp(argv[1], "--name") == 0) {
        title = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: kavel_map_watch [--name TITLE] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "kavel_map_watch: no X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    xcb_flush(connection);

    const Clock::time_point begin = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(xcb_get_file_descriptor(connection));
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    if (child < 0)
        return 2;

    const Clock::time_point limit = begin + std::chrono::seconds(30);
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() < limit) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "kavel_map_watch: %s ended before showing a window\n", argv[first]);
            return 1;
        }
        poll(&watched, 1, 20);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (!mapped)
                continue;
            const Clock::time_point shown = Clock::now();
            const std::optional<std::string> pid = property(connection, window, pidAtom, XCB_ATOM_CARDINAL);
            std::uint32_t owner = 0;
            if (!pid || pid->size() < sizeof owner)
                continue;
            std::memcpy(&owner, pid->data(), sizeof owner);
            if (owner != std::uint32_t(child))
                continue;
            if (title && property(connection, window, nameAtom, utf8).value_or(std::string()) != *title)
                continue;
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(shown - begin).count();
            std::printf("%d %.1f\n", int(child), double(elapsed) / 1000.0);
            std::fflush(stdout);
            xcb_disconnect(connection);
            int ended = 0;
            waitpid(child, &ended, 0);
            return 0;
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    std::fprintf(stderr, "kavel_map_watch: no window from %s\n", argv[first]);
    kill(child, SIGTERM);
    return 1;
}
