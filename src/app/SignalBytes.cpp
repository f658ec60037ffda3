/*
 * Carries signals into an event loop as bytes on a socket pair.
 */
#include "SignalBytes.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::SignalBytes {

bool install(int (&fds)[2], std::initializer_list<int> which, void (*handler)(int))
{
    // A pair that is already open also gives false, so the descriptors must start at -1.
    if (fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : which)
        ::sigaction(signal, &action, nullptr);
    return true;
}

void tell(int fd)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

void drain(int fd)
{
    char buffer[16];
    // Ends when the non-blocking read finds nothing left; a blocking descriptor would hang here.
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace qv::SignalBytes
