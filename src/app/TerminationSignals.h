#pragma once

namespace qv {

// SIGTERM, SIGINT and SIGHUP take the normal quit path (aboutToQuit runs),
// delivered to the event loop through a socket the handler writes one byte to,
// read on the shared watch thread.
class TerminationSignals {
public:
    static void install();
};

} // namespace qv
