#include "platform/WindowPixels.h"

#include "platform/SharedImagePut.h"
#include "platform/XcbReply.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <algorithm>
#include <memory>

namespace qv::platform::WindowPixels {

namespace {

struct Target {
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0; // 0: the window's pixels are laid out otherwise
    int depth = 0;
};

// Qt's connection, found once (the platform does not change while the application runs).
xcb_connection_t* connection()
{
    static const QGuiApplication* app = nullptr;
    static xcb_connection_t* found = nullptr;
    if (app != qApp) {
        app = qApp;
        auto* x11 = app && QGuiApplication::platformName() == QLatin1String("xcb")
            ? qApp->nativeInterface<QNativeInterface::QX11Application>()
            : nullptr;
        found = x11 ? x11->connection() : nullptr;
    }
    return found;
}

// Whether the visual stores a pixel as the image does: 32 bits, blue in the
// lowest byte, on a server of this machine's byte order.
bool laidOutAsImages(xcb_connection_t* c, xcb_visualid_t visual, int depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    bool thirtyTwo = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            thirtyTwo = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!thirtyTwo)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return d.data->depth == depth && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                        && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    return false;
}

QHash<const QWindow*, Target>& targets()
{
    static QHash<const QWindow*, Target> all;
    return all;
}

const Target* targetOf(QWindow& window, xcb_connection_t* c)
{
    const auto id = xcb_window_t(window.winId());
    auto& all = targets();
    auto it = all.find(&window);
    if (it != all.end() && it->window == id)
        return &*it;
    if (it == all.end())
        QObject::connect(&window, &QObject::destroyed, qApp, [&window] {
            const Target t = targets().take(&window);
            if (t.gc)
                if (xcb_connection_t* c = connection())
                    xcb_free_gc(c, t.gc);
        });
    else if (it->gc)
        xcb_free_gc(c, it->gc);
    // Asked once a window: a round trip each.
    Target t;
    t.window = id;
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (geometry && attributes && (geometry->depth == 32 || geometry->depth == 24)
        && laidOutAsImages(c, attributes->visual, geometry->depth)) {
        t.depth = geometry->depth;
        t.gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, t.gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return &*all.insert(&window, t);
}

// The frames' shared ring on Qt's connection, made on the first put; let go
// of without a request once the application (and with it the connection) goes.
SharedImagePut* sharedPut(xcb_connection_t* c)
{
    static std::unique_ptr<SharedImagePut> shared;
    static xcb_connection_t* madeOn = nullptr;
    if (madeOn != c) {
        if (shared)
            shared->forget();
        madeOn = c;
        // Room for many sweep frames between two proofs that the server read them.
        shared = std::make_unique<SharedImagePut>(c, size_t(1) << 20);
        QObject::connect(qApp, &QObject::destroyed, [] {
            if (shared)
                shared->forget();
            madeOn = nullptr;
        });
    }
    return shared->ready() ? shared.get() : nullptr;
}

} // namespace

bool canPut(QWindow& window, const QImage& image)
{
    xcb_connection_t* c = connection();
    if (!c || !window.handle())
        return false;
    const Target* t = targetOf(window, c);
    return t->gc && image.depth() == 32
        && image.format() == (t->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

void putOn(xcb_connection_t* c, uint32_t drawable, uint32_t gc, int depth, const QImage& image, const QRegion& pixels,
           size_t most, QPoint at)
{
    // The rows go as they lie in the image, one piece each (the whole run
    // where they fill its lines): no copy of them on the way. A request has
    // few enough pieces for one writev.
    constexpr int kRows = 128;
    const qsizetype stride = image.bytesPerLine();
    const uchar* bits = image.constBits();
    const int width = image.width(), height = image.height();
    for (const QRect& whole : pixels) {
        const QRect r = cutToImage(whole, at, width, height);
        if (r.isEmpty())
            continue;
        const size_t line = size_t(r.width()) * 4;
        const bool joined = qsizetype(line) == stride;
        const int perPut = int(std::clamp<size_t>(most / line, 1, joined ? 0xffff : kRows));
        for (int y = r.top(); y <= r.bottom(); y += perPut) {
            const int n = std::min(perPut, r.bottom() + 1 - y);
            xcb_put_image_request_t head{};
            head.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
            head.drawable = drawable;
            head.gc = gc;
            head.width = uint16_t(r.width());
            head.height = uint16_t(n);
            head.dst_x = int16_t(r.left());
            head.dst_y = int16_t(y);
            head.depth = uint8_t(depth);
            // Two before the request's own for xcb.
            iovec parts[2 + 1 + kRows];
            parts[2] = {&head, sizeof head};
            const uchar* from = bits + stride * y + qsizetype(r.left()) * 4;
            const int pieces = joined ? 1 : n;
            for (int k = 0; k < pieces; ++k)
                parts[3 + k] = {const_cast<uchar*>(from + stride * k), joined ? line * size_t(n) : line};
            const xcb_protocol_request_t request{size_t(1 + pieces), nullptr, XCB_PUT_IMAGE, 1};
            xcb_send_request(c, 0, parts + 2, &request);
        }
    }
}

void put(QWindow& window, const QImage& image, const QRegion& pixels, QPoint at)
{
    xcb_connection_t* c = connection();
    const auto it = targets().constFind(&window);
    if (!c || it == targets().constEnd() || !it->gc)
        return;
    // A request holds at most this many bytes: taller rectangles go in parts.
    // Asked once a connection: xcb takes its lock for it on every call.
    static xcb_connection_t* askedOf = nullptr;
    static size_t most = 0;
    if (askedOf != c) {
        askedOf = c;
        most = size_t(xcb_get_maximum_request_length(c)) * 4 - sizeof(xcb_put_image_request_t);
    }
    // Through shared memory where the server has it and the ring has room;
    // the pixels on the socket otherwise.
    if (SharedImagePut* shared = sharedPut(c); shared && shared->put(it->window, it->gc, it->depth, image, pixels, at))
        return;
    putOn(c, it->window, it->gc, it->depth, image, pixels, most, at);
}

void send()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

} // namespace qv::platform::WindowPixels
