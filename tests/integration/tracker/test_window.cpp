// A plain X11 window for the tests: its title and its _NET_WM_PID come from the command line,
// so that a test knows what the foreground probe must report for it. It prints its window id
// once the window is mapped, then stays until killed.
//   test_window --title TEXT [--latin1] [--claim-pid N]
//     --latin1     set the title only as WM_NAME (Latin-1), with no _NET_WM_NAME
//     --claim-pid  the pid the window claims in _NET_WM_PID (default: the real one)
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    bool latin1 = false;
    std::uint32_t claim = static_cast<std::uint32_t>(::getpid());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--latin1")
            latin1 = true;
        else if (a == "--claim-pid" && i + 1 < argc)
            claim = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    }
    int screen_no = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
    if (xcb_connection_has_error(c)) return 2;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_no; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;
    xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 100, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (latin1) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"),
                            atom(c, "UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                            title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5,
                            "other");
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                        1, &claim);
    xcb_map_window(c, w);
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(e);
        if (mapped) {
            std::printf("%u\n", w);
            std::fflush(stdout);
            break;
        }
    }
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
    return 0;
}
