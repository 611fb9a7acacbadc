// vexlo_window_probe: two small X tools for the window timings.
//
//   vexlo_window_probe map-time RUNS -- COMMAND [ARG...]
//       How long a program takes from its start until its first window is
//       mapped, measured the same way for any program. For each run the
//       probe watches the root window of $DISPLAY for a window being mapped,
//       starts COMMAND, notes the time of the first map of a top-level window
//       that is not an override-redirect popup, then ends COMMAND (SIGTERM)
//       and waits for it. It prints each run in milliseconds, then the
//       minimum, median and maximum.
//   vexlo_window_probe close WINDOW
//       Asks a window to close as a window manager's close button does
//       (WM_DELETE_WINDOW), so that the program runs its own close.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
    std::fprintf(stderr,
                 "usage: vexlo_window_probe map-time RUNS -- COMMAND [ARG...]\n"
                 "       vexlo_window_probe close WINDOW\n");
    return 2;
}

xcb_connection_t* Connect() {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "vexlo_window_probe: cannot open the display\n");
        std::exit(1);
    }
    return x;
}

xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int Close(const char* windowText) {
    const auto window = static_cast<xcb_window_t>(std::strtoul(windowText, nullptr, 0));
    xcb_connection_t* x = Connect();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(x, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(x, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(x);
    xcb_disconnect(x);
    return 0;
}

// Milliseconds from the start of COMMAND to its first top-level map; -1 when
// none came within the time-out or COMMAND ended first.
double TimeOneRun(char** command) {
    xcb_connection_t* x = Connect();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror("vexlo_window_probe: exec");
        _exit(127);
    }
    double ms = -1;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (waitpid(child, nullptr, WNOHANG) == child) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == screen->root && !map->override_redirect) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                std::free(event);
                break;
            }
        }
        std::free(event);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(x);
    return ms;
}

}  // namespace

int MapTime(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) return Usage();
    const int runs = std::atoi(argv[1]);
    if (runs < 1) return Usage();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = TimeOneRun(argv + 3);
        if (ms < 0) {
            std::fprintf(stderr, "vexlo_window_probe: no window was mapped in run %d\n", i + 1);
            return 1;
        }
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        times.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(times.begin(), times.end());
    std::printf("min %.1f  median %.1f  max %.1f ms\n", times.front(), times[times.size() / 2], times.back());
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "map-time") == 0) return MapTime(argc - 1, argv + 1);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return Close(argv[2]);
    return Usage();
}
