/*
 * Both calls end in getrandom: word() hands out a per-thread stock of 64 words that fill()
 * refills, and fill() turns to /dev/urandom only when the kernel lacks the call.
 */
#include "platform/SecureRandom.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace qv::platform::SecureRandom {

namespace {

bool fromDevice(unsigned char* out, std::size_t size)
{
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of file; going on would loop forever, so the short count makes the result
        // false.
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
    return done == size;
}

} // namespace

void fill(void* data, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::getrandom(out + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Bytes already drawn stay; the device supplies only the rest.
            if (errno == ENOSYS && fromDevice(out + done, size - done))
                return;
            qFatal("No secure random source is available.");
        }
        done += std::size_t(n);
    }
}

quint64 word()
{
    // Drawn 64 words at a time: one call to the kernel per 64 draws instead
    // of one per draw. A used word is wiped from the buffer.
    thread_local quint64 buffer[64];
    thread_local int left = 0;
    if (left == 0) {
        fill(buffer, sizeof buffer);
        left = 64;
    }
    // Counted down before use: 64 left reads index 63, and the last draw reads index 0.
    --left;
    const quint64 w = buffer[left];
    buffer[left] = 0;
    return w;
}

} // namespace qv::platform::SecureRandom
