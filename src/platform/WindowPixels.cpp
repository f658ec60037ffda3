#include "platform/WindowPixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qv::platform::WindowPixels {

namespace {

xcb_connection_t* connection()
{
    static xcb_connection_t* const c = [] () -> xcb_connection_t* {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }();
    return c;
}

// A graphics context for windows of one depth, made on the first window of
// it and kept: it draws no exposures, so the server sends no events back.
xcb_gcontext_t contextFor(xcb_connection_t* c, xcb_window_t window, quint8 depth)
{
    static xcb_gcontext_t contexts[2] = {0, 0};
    xcb_gcontext_t& gc = contexts[depth == 32 ? 1 : 0];
    if (!gc) {
        gc = xcb_generate_id(c);
        const quint32 values[] = {0};
        xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, values);
    }
    return gc;
}

// Whether the server takes 32-bit pixels of `depth` in this machine's byte order.
bool takes(xcb_connection_t* c, quint8 depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                                 : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    return false;
}

// The depth of a window whose pixels Qt keeps in `pixels`; 0 where they cannot be sent as they are.
quint8 depthOf(xcb_connection_t* c, const QWindow* window, const QImage& pixels)
{
    // The formats Qt's own backing store gives windows of these depths.
    quint8 depth = 0;
    if (pixels.format() == QImage::Format_ARGB32_Premultiplied)
        depth = 32;
    else if (pixels.format() == QImage::Format_RGB32)
        depth = 24;
    static const bool takes24 = takes(c, 24), takes32 = takes(c, 32);
    if (!depth || !(depth == 32 ? takes32 : takes24) || window->format().hasAlpha() != (depth == 32))
        return 0;
    return depth;
}

} // namespace

bool put(QWindow* window, const QImage& pixels, const QRegion& region)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle() || region.isEmpty())
        return false;
    const quint8 depth = depthOf(c, window, pixels);
    if (!depth)
        return false;
    const auto id = xcb_window_t(window->winId());
    const xcb_gcontext_t gc = contextFor(c, id, depth);
    // Room for a request's rows: the server's limit, less its header.
    static const qsizetype limit = qsizetype(xcb_get_maximum_request_length(c)) * 4 - 64;
    // Kept, and only ever grown: no allocation (nor zeroing) on a frame.
    static std::vector<uchar> rows;
    const qsizetype stride = pixels.bytesPerLine();
    for (const QRect& wanted : region) {
        const QRect r = wanted & pixels.rect();
        if (r.isEmpty())
            continue;
        const qsizetype line = qsizetype(r.width()) * 4;
        const int perRequest = int(std::max<qsizetype>(1, limit / line));
        for (int top = r.top(); top <= r.bottom(); top += perRequest) {
            const int count = std::min(perRequest, r.bottom() + 1 - top);
            const uchar* from = pixels.constScanLine(top) + qsizetype(r.left()) * 4;
            const uchar* data = from;
            // A part of the rows is sent from a copy of its own; whole rows as they are.
            if (stride != line) {
                if (rows.size() < size_t(line * count))
                    rows.resize(size_t(line * count));
                uchar* into = rows.data();
                for (int y = 0; y < count; ++y, into += line, from += stride)
                    std::memcpy(into, from, size_t(line));
                data = rows.data();
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, quint16(r.width()), quint16(count), qint16(r.left()),
                          qint16(top), 0, depth, quint32(line * count), data);
        }
    }
    return true;
}

void flush()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

} // namespace qv::platform::WindowPixels
