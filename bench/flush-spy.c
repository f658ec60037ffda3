/* Preloaded into the program by bench/flush-bytes.sh (built there, not by
 * CMake): counts, for each drawable, the pixels Qt's flush puts on it through
 * the socket (xcb_put_image, which Qt's image puts end in) and how many of
 * them differ from what was put there before, and which window each drawable
 * is copied to (xcb_copy_area: Qt keeps a server pixmap of each window
 * without shared memory), and the largest put on it that is not the whole
 * pixmap (xcb_create_pixmap): Qt copies such a part into a buffer of the
 * store's that keeps the largest size it ever had. The whole table is
 * written to FLUSH_SPY_OUT at most once a second, counted from the first put,
 * so that two copies of it taken apart give the rates of a window of time. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <xcb/xproto.h>

enum { kMost = 512 };

typedef struct {
    uint32_t drawable, window;
    int width, height;
    int pixmapWidth, pixmapHeight; /* 0: not made as a pixmap here */
    uint64_t mostCopied; /* bytes of the largest put of a part */
    int freed; /* the pixmap is gone, with the store that held the buffer */
    uint32_t* shown; /* what was put, 0xdeadbeef where nothing was */
    uint64_t puts, sent, changed, changedBox;
} Drawable;

static Drawable s_all[kMost];
static int s_count;
static pthread_mutex_t s_lock = PTHREAD_MUTEX_INITIALIZER;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static Drawable* find(uint32_t drawable)
{
    for (int i = 0; i < s_count; ++i)
        if (s_all[i].drawable == drawable)
            return &s_all[i];
    if (s_count == kMost)
        return NULL;
    Drawable* d = &s_all[s_count++];
    memset(d, 0, sizeof *d);
    d->drawable = drawable;
    return d;
}

static void grow(Drawable* d, int width, int height)
{
    if (width <= d->width && height <= d->height)
        return;
    const int w = width > d->width ? width : d->width, h = height > d->height ? height : d->height;
    uint32_t* shown = malloc(sizeof(uint32_t) * (size_t)w * (size_t)h);
    for (size_t i = 0; i < (size_t)w * (size_t)h; ++i)
        shown[i] = 0xdeadbeef;
    for (int y = 0; y < d->height; ++y)
        memcpy(shown + (size_t)y * w, d->shown + (size_t)y * d->width, sizeof(uint32_t) * (size_t)d->width);
    free(d->shown);
    d->shown = shown;
    d->width = w;
    d->height = h;
}

static void dump(double since)
{
    const char* path = getenv("FLUSH_SPY_OUT");
    if (!path)
        return;
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* f = fopen(temporary, "w");
    if (!f)
        return;
    fprintf(f, "seconds %.3f\n", since);
    for (int i = 0; i < s_count; ++i) {
        const Drawable* d = &s_all[i];
        fprintf(f, "drawable %u window %u puts %llu sent %llu changed %llu box %llu copied %llu\n", d->drawable,
                d->window, (unsigned long long)d->puts, (unsigned long long)d->sent, (unsigned long long)d->changed,
                (unsigned long long)d->changedBox, (unsigned long long)(d->freed ? 0 : d->mostCopied));
    }
    fclose(f);
    rename(temporary, path); /* read whole or not at all */
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                uint16_t width, uint16_t height, int16_t x, int16_t y, uint8_t left_pad, uint8_t depth,
                                uint32_t data_len, const uint8_t* data)
{
    typedef xcb_void_cookie_t (*Put)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                     int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*);
    static Put real;
    static double first, dumped;
    if (!real)
        real = (Put)dlsym(RTLD_NEXT, "xcb_put_image");
    /* Only 32-bit pixels, rows one after another, inside the drawable. */
    if (format == XCB_IMAGE_FORMAT_Z_PIXMAP && depth >= 24 && x >= 0 && y >= 0
        && data_len == (uint32_t)width * height * 4) {
        pthread_mutex_lock(&s_lock);
        Drawable* d = find(drawable);
        if (d) {
            grow(d, x + width, y + height);
            const uint32_t* from = (const uint32_t*)data;
            int left = width, right = -1, top = height, bottom = -1;
            for (int r = 0; r < height; ++r) {
                uint32_t* shown = d->shown + (size_t)(y + r) * d->width + x;
                for (int k = 0; k < width; ++k)
                    if (from[(size_t)r * width + k] != shown[k]) {
                        shown[k] = from[(size_t)r * width + k];
                        ++d->changed;
                        left = k < left ? k : left;
                        right = k > right ? k : right;
                        top = r < top ? r : top;
                        bottom = r > bottom ? r : bottom;
                    }
            }
            ++d->puts;
            d->sent += (uint64_t)width * height;
            if (d->pixmapWidth && (x != 0 || y != 0 || width != d->pixmapWidth || height != d->pixmapHeight)
                && (uint64_t)width * height * 4 > d->mostCopied)
                d->mostCopied = (uint64_t)width * height * 4;
            if (right >= 0)
                d->changedBox += (uint64_t)(right - left + 1) * (uint64_t)(bottom - top + 1);
        }
        const double t = now();
        if (first == 0)
            first = t;
        if (t - dumped >= 1) {
            dumped = t;
            dump(t - first);
        }
        pthread_mutex_unlock(&s_lock);
    }
    return real(c, format, drawable, gc, width, height, x, y, left_pad, depth, data_len, data);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src, xcb_drawable_t dst, xcb_gcontext_t gc,
                                int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y, uint16_t width,
                                uint16_t height)
{
    typedef xcb_void_cookie_t (*Copy)(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t, xcb_gcontext_t, int16_t,
                                      int16_t, int16_t, int16_t, uint16_t, uint16_t);
    static Copy real;
    if (!real)
        real = (Copy)dlsym(RTLD_NEXT, "xcb_copy_area");
    pthread_mutex_lock(&s_lock);
    Drawable* d = find(src);
    if (d)
        d->window = dst;
    pthread_mutex_unlock(&s_lock);
    return real(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}

xcb_void_cookie_t xcb_create_pixmap(xcb_connection_t* c, uint8_t depth, xcb_pixmap_t pid, xcb_drawable_t drawable,
                                    uint16_t width, uint16_t height)
{
    typedef xcb_void_cookie_t (*Create)(xcb_connection_t*, uint8_t, xcb_pixmap_t, xcb_drawable_t, uint16_t, uint16_t);
    static Create real;
    if (!real)
        real = (Create)dlsym(RTLD_NEXT, "xcb_create_pixmap");
    pthread_mutex_lock(&s_lock);
    Drawable* d = find(pid);
    if (d) {
        d->pixmapWidth = width;
        d->pixmapHeight = height;
        d->freed = 0;
        d->mostCopied = 0; /* a pixmap id used again belongs to a new store */
    }
    pthread_mutex_unlock(&s_lock);
    return real(c, depth, pid, drawable, width, height);
}

xcb_void_cookie_t xcb_free_pixmap(xcb_connection_t* c, xcb_pixmap_t pixmap)
{
    typedef xcb_void_cookie_t (*Free)(xcb_connection_t*, xcb_pixmap_t);
    static Free real;
    if (!real)
        real = (Free)dlsym(RTLD_NEXT, "xcb_free_pixmap");
    pthread_mutex_lock(&s_lock);
    for (int i = 0; i < s_count; ++i)
        if (s_all[i].drawable == pixmap)
            s_all[i].freed = 1;
    pthread_mutex_unlock(&s_lock);
    return real(c, pixmap);
}
