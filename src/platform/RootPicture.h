#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <mutex>

struct xcb_connection_t;

namespace qv::platform {

// The picture set on the X root window by feh, nitrogen, hsetroot and the
// desktops (the pixmap named by _XROOTPMAP_ID, else ESETROOT_PMAP_ID), read
// one rectangle at a time. Without a compositor it is what lies behind a
// desktop window. Reads block on the X server: call them off the main thread.
class RootPicture {
public:
    // Larger root pictures are refused: no desktop sets one, and a pixmap id
    // that names something else is more likely.
    static constexpr int maxSide = 16384;
    static constexpr qint64 maxPixels = qint64(8192) * 8192;
    // The most one read fetches (a panel's rectangle, never a whole screen wall).
    static constexpr int maxReadSide = 4096;

    // What the server says of the drawable the property names.
    struct Shape {
        bool exists = false;
        bool isWindow = false;
        int depth = 0;
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0;
    };
    // Why a root picture of this shape is not drawn; empty when it is usable.
    static QString refusal(const Shape& shape);

    struct Read {
        QImage image;     // RGB32, the part of `rect` on the picture; null on failure
        QRect rect;       // root pixels the image covers
        quint32 pixmap = 0;
        QString error;    // why nothing was read
        bool ok() const { return !image.isNull(); }
    };

    virtual ~RootPicture() = default;
    // The part of the root picture under `rect` (root pixels). Thread-safe.
    virtual Read read(const QRect& rect) = 0;

    // The process's reader: X11 when Qt runs on xcb, else one that always
    // fails. Tests install another (not owned); null goes back.
    static RootPicture& shared();
    static void setShared(RootPicture* picture);
};

// The X11 reader, on a connection of its own (so it never waits behind or
// holds Qt's), opened on first use and again after the server dropped it.
class X11RootPicture : public RootPicture {
public:
    explicit X11RootPicture(QByteArray display = {});
    ~X11RootPicture() override;
    Read read(const QRect& rect) override;

private:
    Read readLocked(const QRect& rect);
    bool connect();
    quint32 atom(const char* name);
    quint32 pixmapOf(quint32 atom);

    QByteArray m_display;
    std::mutex m_mutex;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_rootMasks[3] = {0, 0, 0};
    int m_bitsPerPixel24 = 0;
    bool m_lsbFirst = true;
};

} // namespace qv::platform
