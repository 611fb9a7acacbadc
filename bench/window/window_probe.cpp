// vexlo_window_probe: two small X tools for the window timings.
//
//   vexlo_window_probe map-time RUNS [--settle MS] -- COMMAND [ARG...]
//       How long a program takes from its start until its first window is
//       mapped and until that window is first drawn into, measured the same
//       way for any program. For each run the probe watches the root window
//       of $DISPLAY for top-level windows being made (each is watched for
//       drawing with the DAMAGE extension) and mapped, starts COMMAND, notes
//       the first map of a top-level window that is not an override-redirect
//       popup and the first drawing into that window, waits MS more (default
//       0), then kills COMMAND and reads the CPU time and the peak resident
//       memory it used. Prints each run, then the map times' minimum, median
//       and maximum.
//   vexlo_window_probe close WINDOW
//       Asks a window to close as a window manager's close button does
//       (WM_DELETE_WINDOW), so that the program runs its own close.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
                 "usage: vexlo_window_probe map-time RUNS [--settle MS] -- COMMAND [ARG...]\n"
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

// One start of COMMAND: from its start to the first map of a top-level
// window that is no override-redirect popup, and to the first drawing into
// that window (its first paint); then, settleMs later, the CPU time the
// process has used and its peak resident memory. The process is then killed
// (SIGKILL: a program that saves on SIGTERM would add its save).
struct RunTimes {
    double mapMs = -1;
    double paintMs = -1;
    double cpuMs = -1;
    long maxRssKb = -1;
};

RunTimes TimeOneRun(char** command, int settleMs) {
    RunTimes times;
    xcb_connection_t* x = Connect();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    xcb_damage_query_version_reply_t* damageVersion =
        xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damageVersion || !damage || !damage->present) {
        std::fprintf(stderr, "vexlo_window_probe: the X server has no DAMAGE extension\n");
        std::exit(1);
    }
    std::free(damageVersion);
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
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
    // Every top-level window is watched for drawing from its creation on,
    // before it can be mapped and painted.
    xcb_window_t mapped = XCB_NONE;
    bool childEnded = false;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    auto since = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (Clock::now() < deadline && times.paintMs < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            if (waitpid(child, nullptr, WNOHANG) == child) {
                childEnded = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (created->parent == screen->root)
                xcb_damage_create(x, xcb_generate_id(x), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(x);
        } else if (type == XCB_MAP_NOTIFY && mapped == XCB_NONE) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (map->event == screen->root && !map->override_redirect) {
                times.mapMs = since();
                mapped = map->window;
            }
        } else if (type == damageNotify && mapped != XCB_NONE) {
            const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (drawn->drawable == mapped) times.paintMs = since();
        }
        std::free(event);
    }
    if (!childEnded) {
        if (times.paintMs >= 0 && settleMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        kill(child, SIGKILL);
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            times.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
            times.maxRssKb = usage.ru_maxrss;
        }
    }
    xcb_disconnect(x);
    return times;
}

}  // namespace

// map-time RUNS [--settle MS] -- COMMAND...
int MapTime(int argc, char** argv) {
    if (argc < 4) return Usage();
    const int runs = std::atoi(argv[1]);
    int settleMs = 0;
    int at = 2;
    if (std::strcmp(argv[at], "--settle") == 0 && argc > at + 2) {
        settleMs = std::atoi(argv[at + 1]);
        at += 2;
    }
    if (runs < 1 || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc) return Usage();
    std::vector<double> maps;
    for (int i = 0; i < runs; ++i) {
        const RunTimes t = TimeOneRun(argv + at + 1, settleMs);
        if (t.paintMs < 0) {
            std::fprintf(stderr, "vexlo_window_probe: no window was mapped and painted in run %d\n", i + 1);
            return 1;
        }
        std::printf("run %d: map %.1f ms paint %.1f ms cpu %.1f ms rss %ld kB\n", i + 1, t.mapMs, t.paintMs, t.cpuMs,
                    t.maxRssKb);
        maps.push_back(t.mapMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(maps.begin(), maps.end());
    std::printf("map: min %.1f  median %.1f  max %.1f ms\n", maps.front(), maps[maps.size() / 2], maps.back());
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "map-time") == 0) return MapTime(argc - 1, argv + 1);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return Close(argv[2]);
    return Usage();
}
