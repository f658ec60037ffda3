/*
 * Fetches a rectangle of the X root window's background pixmap as an RGB32 image. A read holds one
 * mutex throughout and goes from a live connection, through the property that names the pixmap, to
 * checks of the pixmap's shape, and last to its pixels; the first step that fails puts its reason
 * in the result and ends the read. Connecting also stores the root window, byte order, pixel size
 * and colour masks that later steps rely on, so it has to come first. Where Qt does not run on
 * xcb, a reader that answers with an error takes its place.
 */
#include "RootPicture.h"

#include "XcbReply.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qv::platform {

namespace {

RootPicture* g_installedRootPicture = nullptr;

class NoRootPicture : public RootPicture {
public:
    Read read(const QRect& rect) override
    {
        Read out;
        out.rect = rect;
        out.error = QStringLiteral("there is no X server");
        return out;
    }
};

template <typename T>
XcbReply<T> take(T* reply, xcb_generic_error_t* error)
{
    std::free(error);
    return XcbReply<T>(reply);
}

} // namespace

QString RootPicture::refusal(const Shape& shape)
{
    // Existence is tested first: without a geometry reply the depth stays 0, and that would be
    // reported instead of the real reason.
    if (!shape.exists)
        return QStringLiteral("the root picture names no pixmap");
    if (shape.isWindow)
        return QStringLiteral("the root picture names a window, not a pixmap");
    if (shape.depth != 24)
        return QStringLiteral("the root picture has depth %1, not 24").arg(shape.depth);
    if (shape.bitsPerPixel != 32)
        return QStringLiteral("the root picture's pixels are not 32 bits");
    if (shape.width <= 0 || shape.height <= 0)
        return QStringLiteral("the root picture is empty");
    // Both limits count: 16384 × 4096 is exactly maxPixels and passes, while 16384 × 16384 has
    // allowed sides but four times the pixels.
    if (shape.width > maxSide || shape.height > maxSide || qint64(shape.width) * shape.height > maxPixels)
        return QStringLiteral("the root picture is too large (%1 × %2)").arg(shape.width).arg(shape.height);
    return {};
}

RootPicture& RootPicture::shared()
{
    if (g_installedRootPicture)
        return *g_installedRootPicture;
    // Chosen once, at the first call without an installed reader, so QGuiApplication must exist by
    // then: its platform name is empty before. The reader is never deleted.
    static RootPicture* own = []() -> RootPicture* {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return new X11RootPicture;
        return new NoRootPicture;
    }();
    return *own;
}

void RootPicture::setShared(RootPicture* picture)
{
    g_installedRootPicture = picture;
}

X11RootPicture::X11RootPicture(QByteArray display)
    : m_display(std::move(display))
{
}

X11RootPicture::~X11RootPicture()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11RootPicture::connect()
{
    if (m_connection && !xcb_connection_has_error(m_connection))
        return true;
    // A connection in error stays broken for good, but its memory is still freed by
    // xcb_disconnect.
    if (m_connection) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    // The server listed fewer screens than the display name asks for. m_connection is still null
    // on this path, so the next read tries again.
    if (!it.rem) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_screen_t* screen = it.data;
    m_root = screen->root;
    m_lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Stays 0 when the server lists no format of depth 24; refusal then turns the picture down, as
    // 0 is not 32.
    m_bitsPerPixel24 = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == 24)
            m_bitsPerPixel24 = f.data->bits_per_pixel;
    }
    // The colours of a 24-bit background are read through the root's visual.
    std::memset(m_rootMasks, 0, sizeof m_rootMasks);
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                m_rootMasks[0] = v.data->red_mask;
                m_rootMasks[1] = v.data->green_mask;
                m_rootMasks[2] = v.data->blue_mask;
            }
        }
    }
    m_connection = c;
    return true;
}

quint32 X11RootPicture::atom(const char* name)
{
    // The 1 means "only if it exists": a name no client has ever used gives atom 0 instead of
    // being created, and pixmapOf answers 0 for it without asking the server.
    auto reply = take(xcb_intern_atom_reply(m_connection,
                                            xcb_intern_atom(m_connection, 1, uint16_t(std::strlen(name)), name),
                                            nullptr),
                      nullptr);
    return reply ? reply->atom : 0;
}

quint32 X11RootPicture::pixmapOf(quint32 property)
{
    if (!property)
        return 0;
    xcb_generic_error_t* error = nullptr;
    auto reply = take(xcb_get_property_reply(
                          m_connection,
                          xcb_get_property(m_connection, 0, m_root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), &error),
                      error);
    // A property that is not set still gets a reply, but with format 0, so this test covers it
    // too. One 32-bit unit was asked for, hence the 4 bytes.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    quint32 id = 0;
    std::memcpy(&id, xcb_get_property_value(reply.get()), 4);
    return id;
}

RootPicture::Read X11RootPicture::read(const QRect& rect)
{
    // Held for the whole read, since connect may replace the connection and the screen values
    // stored with it.
    std::lock_guard lock(m_mutex);
    return readLocked(rect);
}

RootPicture::Read X11RootPicture::readLocked(const QRect& rect)
{
    Read out;
    out.rect = rect;
    if (rect.isEmpty()) {
        out.error = QStringLiteral("nothing to read");
        return out;
    }
    if (!connect()) {
        out.error = QStringLiteral("the X server cannot be reached");
        return out;
    }
    // hsetroot and feh set both; Esetroot's name alone is older.
    quint32 pixmap = pixmapOf(atom("_XROOTPMAP_ID"));
    if (!pixmap)
        pixmap = pixmapOf(atom("ESETROOT_PMAP_ID"));
    // Set before the checks, so a refused picture still tells the caller which pixmap it was.
    out.pixmap = pixmap;
    if (!pixmap) {
        out.error = QStringLiteral("no root picture is set");
        return out;
    }
    Shape shape;
    shape.bitsPerPixel = m_bitsPerPixel24;
    xcb_generic_error_t* error = nullptr;
    // Both questions are sent before either answer is awaited, which costs one round trip instead
    // of two.
    const auto geometryCookie = xcb_get_geometry(m_connection, pixmap);
    const auto treeCookie = xcb_query_tree(m_connection, pixmap);
    auto geometry = take(xcb_get_geometry_reply(m_connection, geometryCookie, &error), error);
    error = nullptr;
    auto tree = take(xcb_query_tree_reply(m_connection, treeCookie, &error), error);
    if (geometry) {
        shape.exists = true;
        shape.depth = geometry->depth;
        shape.width = geometry->width;
        shape.height = geometry->height;
    }
    // Geometry is answered for windows and pixmaps alike, but the tree query succeeds for windows
    // alone, so a reply here means the id is no pixmap.
    shape.isWindow = bool(tree);
    if (QString why = refusal(shape); !why.isEmpty()) {
        out.error = why;
        return out;
    }
    // With these masks a pixel value already has the layout of QRgb, and the loop below can copy
    // it without shifting colours.
    if (m_rootMasks[0] != 0xff0000u || m_rootMasks[1] != 0xff00u || m_rootMasks[2] != 0xffu) {
        out.error = QStringLiteral("the root window's colours are not 8-bit red, green, blue");
        return out;
    }
    // The server refuses a rectangle that reaches outside a pixmap, so it is clipped first: 100 ×
    // 50 at x = 1900 on a 1920 × 1080 picture becomes 20 × 50. As refusal caps the sides at 16384,
    // the position also fits the int16_t of the request.
    const QRect part = rect.intersected(QRect(0, 0, shape.width, shape.height));
    if (part.isEmpty()) {
        out.error = QStringLiteral("the rectangle lies off the root picture");
        return out;
    }
    if (part.width() > maxReadSide || part.height() > maxReadSide) {
        out.error = QStringLiteral("the rectangle is too large to read");
        return out;
    }
    error = nullptr;
    auto image = take(xcb_get_image_reply(m_connection,
                                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                                        int16_t(part.x()), int16_t(part.y()), uint16_t(part.width()),
                                                        uint16_t(part.height()), ~0u),
                                          &error),
                      error);
    // The pixmap may have been freed between the questions (a new picture set).
    if (!image) {
        out.error = QStringLiteral("the root picture went away while it was read");
        return out;
    }
    const int w = part.width();
    const int h = part.height();
    const qint64 stride = qint64(w) * 4;
    // The loop trusts this length: a 20 × 50 part needs rows of 80 bytes, 4000 in all, and a
    // shorter answer would be read past its end.
    if (image->depth != 24 || qint64(xcb_get_image_data_length(image.get())) < stride * h) {
        out.error = QStringLiteral("the server answered with a picture of another shape");
        return out;
    }
    const uint8_t* data = xcb_get_image_data(image.get());
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull()) {
        out.error = QStringLiteral("no memory for the root picture");
        return out;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = data + stride * y;
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x, in += 4) {
            // The bytes come in the server's order, whatever the host's. Least significant first,
            // 33 22 11 and a filler byte give 0x112233; the other order sends the filler, then 11
            // 22 33, for the same value. The filler is left out and alpha set to opaque.
            const quint32 v = m_lsbFirst ? quint32(in[0]) | quint32(in[1]) << 8 | quint32(in[2]) << 16
                                         : quint32(in[3]) | quint32(in[2]) << 8 | quint32(in[1]) << 16;
            line[x] = 0xff000000u | v;
        }
    }
    out.image = std::move(result);
    // On success the rectangle shrinks to the part really covered; failures keep the one asked
    // for.
    out.rect = part;
    return out;
}

} // namespace qv::platform
