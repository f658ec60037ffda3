#pragma once

namespace qv {

// SIGTERM, SIGINT and SIGHUP take the normal quit path (aboutToQuit runs),
// delivered to the event loop through a pipe the handler writes one byte to.
class TerminationSignals {
public:
    static void install();
};

} // namespace qv
