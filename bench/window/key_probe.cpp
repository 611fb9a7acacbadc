// vexlo_key_probe: how long a calculator window takes from a key press to
// the change of its display, measured from outside and the same way for any
// program.
//
//   vexlo_key_probe RUNS WINDOW KEY RESET
//
// KEY and RESET are key names as X knows them ("1", "BackSpace"). The probe
// gives WINDOW the keyboard focus and first finds the display: it presses KEY
// through the XTEST extension, waits until the window has settled, and takes
// the rectangle of pixels that changed; RESET then brings the display back.
// Each of the RUNS timed presses then reads that rectangle, sends KEY (down
// and up) and reads the rectangle again and again until it differs: the
// time from sending the key to the first changed reading. RESET follows
// every press, untimed. Prints each press in milliseconds, then the
// minimum, median and maximum.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Keysyms of the names the bench uses: the Latin-1 ones are their
// character, the rest are X's function key codes.
std::optional<xcb_keysym_t> KeysymOf(const std::string& name) {
    if (name.size() == 1) return static_cast<xcb_keysym_t>(static_cast<unsigned char>(name[0]));
    if (name == "BackSpace") return 0xff08;
    if (name == "Delete") return 0xffff;
    if (name == "Escape") return 0xff1b;
    if (name == "Return") return 0xff0d;
    return std::nullopt;
}

xcb_keycode_t KeycodeOf(xcb_connection_t* x, xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)), nullptr);
    xcb_keycode_t found = 0;
    if (map) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count && found == 0; ++k)
            if (syms[k * map->keysyms_per_keycode] == sym) found = static_cast<xcb_keycode_t>(first + k);
        std::free(map);
    }
    return found;
}

// The pixels of a rectangle of the window as the screen shows them.
std::vector<uint8_t> Pixels(xcb_connection_t* x, xcb_window_t window, const Rect& r) {
    std::vector<uint8_t> bytes;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x,
        xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                      static_cast<uint16_t>(r.w), static_cast<uint16_t>(r.h), ~0u),
        nullptr);
    if (image) {
        const uint8_t* data = xcb_get_image_data(image);
        bytes.assign(data, data + xcb_get_image_data_length(image));
        std::free(image);
    }
    return bytes;
}

void Press(xcb_connection_t* x, xcb_keycode_t key) {
    xcb_test_fake_input(x, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x);
}

// The bounding box of the pixels that differ between two readings of the
// whole window (w by h, 4 bytes a pixel).
std::optional<Rect> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
    if (a.size() != b.size() || a.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return std::nullopt;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int xx = 0; xx < w; ++xx) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(xx)) * 4;
            if (std::memcmp(&a[at], &b[at], 3) == 0) continue;
            left = std::min(left, xx);
            right = std::max(right, xx);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

int Fail(const char* why) {
    std::fprintf(stderr, "vexlo_key_probe: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vexlo_key_probe RUNS WINDOW KEY RESET\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const auto keySym = KeysymOf(argv[3]);
    const auto resetSym = KeysymOf(argv[4]);
    if (runs < 1 || window == 0 || !keySym || !resetSym) return Fail("bad arguments");

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return Fail("cannot open the display");
    xcb_test_get_version_reply_t* version = xcb_test_get_version_reply(x, xcb_test_get_version(x, 2, 1), nullptr);
    if (!version) return Fail("the X server has no XTEST extension");
    std::free(version);
    const xcb_keycode_t key = KeycodeOf(x, *keySym);
    const xcb_keycode_t reset = KeycodeOf(x, *resetSym);
    if (key == 0 || reset == 0) return Fail("a key has no key code");

    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!geometry) return Fail("no such window");
    const Rect whole{0, 0, geometry->width, geometry->height};
    std::free(geometry);

    // The pointer rests in the window and the window has the focus, as when
    // a user types into it.
    xcb_warp_pointer(x, XCB_NONE, window, 0, 0, 0, 0, static_cast<int16_t>(whole.w / 2), static_cast<int16_t>(whole.h / 2));
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(x);
    std::this_thread::sleep_for(milliseconds(300));

    // Find the display: what one press of KEY changes.
    const milliseconds settle(300);
    const std::vector<uint8_t> before = Pixels(x, window, whole);
    Press(x, key);
    std::this_thread::sleep_for(settle);
    const std::vector<uint8_t> after = Pixels(x, window, whole);
    Press(x, reset);
    std::this_thread::sleep_for(settle);
    const std::optional<Rect> lcd = Changed(before, after, whole.w, whole.h);
    if (!lcd) return Fail("the key changed nothing in the window");
    std::printf("display: %dx%d at %d,%d\n", lcd->w, lcd->h, lcd->x, lcd->y);

    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        const std::vector<uint8_t> shown = Pixels(x, window, *lcd);
        const Clock::time_point start = Clock::now();
        Press(x, key);
        double ms = -1;
        while (Clock::now() - start < std::chrono::seconds(2)) {
            if (Pixels(x, window, *lcd) != shown) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
        if (ms < 0) return Fail("the display did not change within 2 s");
        std::printf("press %d: %.3f ms\n", run, ms);
        times.push_back(ms);
        std::this_thread::sleep_for(settle);
        Press(x, reset);
        std::this_thread::sleep_for(settle);
    }
    std::sort(times.begin(), times.end());
    std::printf("min %.3f  median %.3f  max %.3f ms\n", times.front(), times[times.size() / 2], times.back());
    xcb_disconnect(x);
    return 0;
}
