#!/usr/bin/env bash
# The floor under a frame beat on this machine: what a bare 8-Hz wake and the
# least a frame can send cost, so that a sweep's run time can be split into
# the wake, the write to the X server and the program's own work. Builds a
# small Qt program and runs one copy per mode at once, each on its own Xvfb
# (openbox on the first), all under the same load, with QT_XCB_NO_MITSHM=1 as
# the program runs. Each mode is an 8-Hz precise QTimer on a translucent
# 300x300 window:
#   0  the wake alone
#   1  beginPaint, 3000 pixels (12 KB) written, endPaint, flush (Qt's path)
#   2  the same without the flush
#   4  the same 12 KB put straight on the window through xcb (no painter,
#      no backing store): the write and the server's wake alone
#   5  a quarter of it (720 pixels, 2.9 KB) put straight in one request
#   6  the same 720 pixels as 100 requests of a row each
#   7  the 12 KB put from a shared-memory segment (MIT-SHM, no completion
#      event): the request alone goes through the socket
# Prints each mode's main-thread run time (schedstat, ms/s), time slices and
# wake-ups a second, and the load. Compare with the program's pointer-on
# minus pointer-away run time (bench/thread-wakeups.sh, process-cost.sh).
# Usage: beat-floor.sh [SECONDS] [ROUNDS] [MODE...]
set -euo pipefail
span="${1:-30}"
rounds="${2:-3}"
shift $(($# < 2 ? $# : 2))
modes=("$@")
((${#modes[@]})) || modes=(0 1 2 4)
source "$(dirname "$0")/../tests/x11/session.sh"
cat >"$work/floor.cpp" <<'EOF'
#include <QApplication>
#include <QBackingStore>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>
#include <xcb/shm.h>
#include <sys/shm.h>
#include <cstdlib>
#include <cstring>
#include <vector>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int mode = argc > 1 ? std::atoi(argv[1]) : 0;
    QWidget w;
    w.setAttribute(Qt::WA_TranslucentBackground);
    w.resize(300, 300);
    w.show();
    QTimer t;
    t.setTimerType(Qt::PreciseTimer);
    int n = 0;
    std::vector<quint32> px(20 * 150);
    xcb_gcontext_t gc = 0;
    QObject::connect(&t, &QTimer::timeout, [&] {
        ++n;
        const QRect r(100 + n % 20, 40, 20, 150);
        if (mode >= 4) {
            xcb_connection_t* c = app.nativeInterface<QNativeInterface::QX11Application>()->connection();
            const auto win = xcb_window_t(w.winId());
            if (!gc) {
                gc = xcb_generate_id(c);
                xcb_create_gc(c, gc, win, 0, nullptr);
            }
            for (auto& v : px) v = 0xc0802020u + n;
            const auto* bytes = reinterpret_cast<const uint8_t*>(px.data());
            if (mode == 4) {
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, r.width(), r.height(), r.x(), r.y(), 0, 32,
                              px.size() * 4, bytes);
            } else if (mode == 5) {
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, 8, 90, r.x(), r.y(), 0, 32, 720 * 4, bytes);
            } else if (mode == 6) {
                for (int k = 0; k < 100; ++k)
                    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, 7, 1, r.x() + k % 10, r.y() + k, 0, 32, 7 * 4,
                                  bytes);
            } else {
                static xcb_shm_seg_t seg = 0;
                static void* at = nullptr;
                if (!seg) {
                    const int id = shmget(IPC_PRIVATE, px.size() * 4, IPC_CREAT | 0600);
                    at = shmat(id, nullptr, 0);
                    seg = xcb_generate_id(c);
                    xcb_shm_attach(c, seg, id, 0);
                    xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr); // attached before removal
                    shmctl(id, IPC_RMID, nullptr);
                }
                std::memcpy(at, bytes, px.size() * 4);
                xcb_shm_put_image(c, win, gc, r.width(), r.height(), 0, 0, r.width(), r.height(), r.x(), r.y(), 32,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg, 0);
            }
            xcb_flush(c);
        } else if (mode != 0) {
            QBackingStore* s = w.backingStore();
            s->beginPaint(r);
            auto* img = static_cast<QImage*>(s->paintDevice());
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(reinterpret_cast<quint32*>(img->scanLine(y)) + r.x(), r.width(), 0xc0802020u + n);
            s->endPaint();
            if (mode == 1)
                s->flush(r, w.windowHandle());
        }
    });
    t.start(125);
    return app.exec();
}
EOF
# shellcheck disable=SC2046
g++ -O2 -fPIC "$work/floor.cpp" -o "$work/floor" $(pkg-config --cflags --libs Qt6Widgets) -lxcb -lxcb-shm
displays=("$DISPLAY")
for _ in "${modes[@]:1}"; do
    start_xvfb >/dev/null
    displays+=(":$(head -n1 "$work/display")")
done
reading() { echo "$(awk '{print $1, $3}' "/proc/$1/task/$1/schedstat") $(awk '/^voluntary_ctxt/{print $2}' "/proc/$1/status")"; }
for round in $(seq "$rounds"); do
    ps=()
    for i in "${!modes[@]}"; do
        DISPLAY="${displays[$i]}" QT_XCB_NO_MITSHM=1 "$work/floor" "${modes[$i]}" 2>/dev/null &
        ps+=($!)
        pids+=($!)
    done
    sleep 4
    start=()
    for p in "${ps[@]}"; do start+=("$(reading "$p")"); done
    sleep "$span"
    echo "round $round, load $(cut -d' ' -f1-3 /proc/loadavg)"
    for i in "${!modes[@]}"; do
        echo "${start[$i]} $(reading "${ps[$i]}")" | awk -v m="${modes[$i]}" -v s="$span" \
            '{printf "  mode %s: %.3f ms/s, %.1f slices/s, %.1f wake-ups/s\n", m, ($4-$1)/s/1e6, ($5-$2)/s, ($6-$3)/s}'
    done
    for p in "${ps[@]}"; do kill "$p"; done
    for p in "${ps[@]}"; do wait "$p" 2>/dev/null || true; done
done
