#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <deque>

class QImage;
class QRegion;
struct xcb_connection_t;

namespace qv::platform {

// A rectangle of device pixels moved by `at` and cut to an image of
// `width` x `height`: where a put takes its pixels from.
inline QRect cutToImage(const QRect& whole, QPoint at, int width, int height)
{
    return QRect(QPoint(std::max(whole.left() + at.x(), 0), std::max(whole.top() + at.y(), 0)),
                 QPoint(std::min(whole.right() + at.x(), width - 1), std::min(whole.bottom() + at.y(), height - 1)));
}

// Puts pixels on an X drawable through a segment of memory shared with the
// server (MIT-SHM): a request of a few bytes a rectangle in place of the
// pixels themselves on the socket. The segment is one ring the puts are
// copied into one after another; bytes are written again only once the
// server is known to have read them, which a cheap request with a reply,
// sent now and then behind the puts and never waited for, proves: the server
// answers in order, after it has read every put before it.
class SharedImagePut {
public:
    // Attaches a segment of `bytes` on `c`, where the server is on this
    // machine and has shared memory (one round trip); otherwise, or with
    // QT_XCB_NO_MITSHM set, `ready` is false and every put is refused.
    SharedImagePut(xcb_connection_t* c, size_t bytes);
    ~SharedImagePut();
    SharedImagePut(const SharedImagePut&) = delete;
    SharedImagePut& operator=(const SharedImagePut&) = delete;

    bool ready() const { return m_segment != 0; }
    // Copies `pixels` of `image` (device pixels, each rectangle moved by `at`
    // and cut to the image; 32 bits a pixel, laid out as the drawable's) into
    // the segment and queues their puts on the drawable through `gc`; not
    // sent. False, with nothing queued, where the ring has no room the server
    // is known to have read (or no segment): the caller puts them otherwise.
    bool put(uint32_t drawable, uint32_t gc, int depth, const QImage& image, const QRegion& pixels,
             QPoint at = QPoint());
    // The connection went away with its server's side of the segment: lets
    // go of ours without a request.
    void forget();

private:
    // Frees what the server has read: every proof answered by now.
    void harvest();
    void prove();

    xcb_connection_t* m_c = nullptr;
    uint32_t m_segment = 0;
    unsigned char* m_memory = nullptr;
    size_t m_size = 0;
    bool m_sysV = false; // attached by its id, not by a descriptor
    // Bytes ever written (`m_head`) and the first not known read (`m_tail`):
    // a byte's place in the ring is its count modulo the size.
    uint64_t m_head = 0;
    uint64_t m_tail = 0;
    uint64_t m_provenTo = 0; // the head when the last proof was sent
    struct Proof {
        unsigned int sequence;
        uint64_t head;
    };
    std::deque<Proof> m_proofs;
};

} // namespace qv::platform
