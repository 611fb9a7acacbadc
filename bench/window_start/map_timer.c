/* map_timer: how long a program takes from its start to its first top-level
 * window being mapped on the X server, and to that window showing its first
 * picture.
 *
 *   map_timer COMMAND [ARG...]
 *
 * Watches the root window for MapNotify and starts COMMAND. Prints, in
 * milliseconds from just before the exec:
 *   1. the wall time to the first map of a window that is not
 *      override-redirect (menus and tooltips are);
 *   2. the CPU time all of the program's threads had used by then (from the
 *      scheduler's counters, so it stays meaningful on a busy machine);
 *   3. the wall time until the pixel in the middle of that window is no
 *      longer black (a new window on Xvfb is black until its first paint
 *      reaches the screen);
 *   4. the CPU time used by then.
 * Then it terminates the program. Exit status 1 when nothing was mapped or
 * painted within 30 s. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* The run time of every thread of a process so far, in milliseconds. */
static double CpuMs(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir) return -1;
    double ns = 0;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_name[0] == '.') continue;
        char stat[128];
        snprintf(stat, sizeof stat, "%s/%.20s/schedstat", path, entry->d_name);
        FILE* f = fopen(stat, "r");
        if (!f) continue;
        unsigned long long run = 0;
        if (fscanf(f, "%llu", &run) == 1) ns += (double)run;
        fclose(f);
    }
    closedir(dir);
    return ns / 1e6;
}

/* Waits until the middle pixel of a mapped window is not black. */
static int Painted(Display* dpy, Window w, double deadline) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return 0;
    while (Now() < deadline) {
        XImage* image = XGetImage(dpy, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            if ((pixel & 0xFFFFFF) != 0) return 1;
        }
        const struct timespec pause = {0, 500000};
        nanosleep(&pause, NULL);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: map_timer COMMAND [ARG...]\n", stderr);
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fputs("map_timer: cannot open the display\n", stderr);
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = Now();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("map_timer: exec");
        _exit(127);
    }

    int status = 1;
    const double deadline = start + 30000;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    while (Now() < deadline) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) {
                const double wall = Now() - start;
                const double cpu = CpuMs(child);
                if (Painted(dpy, e.xmap.window, deadline)) {
                    printf("%.2f %.2f %.2f %.2f\n", wall, cpu, Now() - start, CpuMs(child));
                    status = 0;
                } else {
                    fputs("map_timer: the window was never painted\n", stderr);
                }
                goto done;
            }
        }
        poll(&pfd, 1, 100);
    }
    fputs("map_timer: no window was mapped\n", stderr);
done:
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(dpy);
    return status;
}
