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
            if (errno == ENOSYS && fromDevice(out + done, size - done))
                return;
            qFatal("No secure random source is available.");
        }
        done += std::size_t(n);
    }
}

quint64 word()
{
    quint64 w = 0;
    fill(&w, sizeof w);
    return w;
}

} // namespace qv::platform::SecureRandom
