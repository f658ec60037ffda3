#include "platform/SharedImagePut.h"

#include "platform/XcbReply.h"

#include <QImage>
#include <QRegion>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qv::platform {

namespace {

// A server across a network cannot map our memory, and a descriptor sent on
// anything but a local socket would break the connection.
bool onThisMachine(xcb_connection_t* c)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0
        && address.ss_family == AF_UNIX;
}

} // namespace

SharedImagePut::SharedImagePut(xcb_connection_t* c, size_t bytes)
    : m_c(c)
{
    if (!c || xcb_connection_has_error(c) || bytes < 4096 || std::getenv("QT_XCB_NO_MITSHM") || !onThisMachine(c))
        return;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return;
    const XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version)
        return;
    const bool byDescriptor = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    void* memory = MAP_FAILED;
    if (byDescriptor) {
        // Memory that goes with the last mapping of it: nothing is left behind
        // however the program ends.
        const int fd = memfd_create("quorvane-frames", MFD_CLOEXEC);
        if (fd >= 0 && ftruncate(fd, off_t(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            if (fd >= 0)
                close(fd);
            return;
        }
        // xcb closes the descriptor once it is sent.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 1)));
        if (error) {
            munmap(memory, bytes);
            return;
        }
    } else {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return;
        memory = shmat(id, nullptr, 0);
        XcbReply<xcb_generic_error_t> error;
        if (memory != reinterpret_cast<void*>(-1))
            error.reset(xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(id), 1)));
        // Gone once both sides let go of it, however the program ends.
        shmctl(id, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void*>(-1))
            return;
        if (error) {
            shmdt(memory);
            return;
        }
        m_sysV = true;
    }
    m_segment = segment;
    m_memory = static_cast<unsigned char*>(memory);
    m_size = bytes;
}

SharedImagePut::~SharedImagePut()
{
    if (!m_segment)
        return;
    for (const Proof& p : m_proofs)
        xcb_discard_reply(m_c, p.sequence);
    xcb_shm_detach(m_c, m_segment);
    xcb_flush(m_c);
    forget();
}

void SharedImagePut::forget()
{
    if (!m_memory)
        return;
    if (m_sysV)
        shmdt(m_memory);
    else
        munmap(m_memory, m_size);
    m_memory = nullptr;
    m_segment = 0;
    m_proofs.clear();
}

void SharedImagePut::harvest()
{
    while (!m_proofs.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(m_c, m_proofs.front().sequence, &reply, &error))
            return;
        std::free(reply);
        std::free(error);
        m_tail = m_proofs.front().head;
        m_proofs.pop_front();
    }
}

void SharedImagePut::prove()
{
    if (m_provenTo == m_head)
        return;
    m_proofs.push_back({xcb_get_input_focus(m_c).sequence, m_head});
    m_provenTo = m_head;
}

bool SharedImagePut::put(uint32_t drawable, uint32_t gc, int depth, const QImage& image, const QRegion& pixels, QPoint at)
{
    if (!m_segment)
        return false;
    const int width = image.width(), height = image.height();
    const auto cut = [&](const QRect& whole) { return cutToImage(whole, at, width, height); };
    // All or nothing: a frame half put here would be put again by the caller.
    size_t bytes = 0;
    for (const QRect& whole : pixels)
        if (const QRect r = cut(whole); !r.isEmpty())
            bytes += size_t(r.width()) * size_t(r.height()) * 4;
    if (bytes == 0)
        return true;
    // A frame keeps to a quarter of the ring: a few frames always fit
    // between a proof and the bytes it frees.
    if (bytes > m_size / 4)
        return false;
    harvest();
    // One run of the ring, never wrapped: the server reads each put from one offset.
    uint64_t start = m_head;
    if (start % m_size + bytes > m_size)
        start += m_size - start % m_size;
    if (start + bytes - m_tail > m_size) {
        // What lies there may not be read yet: a proof now frees it soon.
        prove();
        return false;
    }
    const qsizetype stride = image.bytesPerLine();
    const uchar* bits = image.constBits();
    size_t offset = size_t(start % m_size);
    for (const QRect& whole : pixels) {
        const QRect r = cut(whole);
        if (r.isEmpty())
            continue;
        const size_t line = size_t(r.width()) * 4;
        const uchar* from = bits + stride * r.top() + qsizetype(r.left()) * 4;
        unsigned char* into = m_memory + offset;
        if (qsizetype(line) == stride)
            std::memcpy(into, from, line * size_t(r.height()));
        else
            for (int y = 0; y < r.height(); ++y)
                std::memcpy(into + line * size_t(y), from + stride * y, line);
        xcb_shm_put_image(m_c, drawable, gc, uint16_t(r.width()), uint16_t(r.height()), 0, 0, uint16_t(r.width()),
                          uint16_t(r.height()), int16_t(r.left()), int16_t(r.top()), uint8_t(depth),
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, uint32_t(offset));
        offset += line * size_t(r.height());
    }
    m_head = start + bytes;
    // Proved half the ring at a time: a reply now and then, never awaited,
    // and answered long before the ring comes round to the bytes it frees
    // (a frame keeps to a quarter of it).
    if (m_head - m_provenTo >= m_size / 2)
        prove();
    return true;
}

} // namespace qv::platform
