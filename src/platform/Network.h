#pragma once

class QNetworkAccessManager;

namespace qv::Network {

// The process's one access manager: Qt gives every manager an HTTP thread (and
// glibc that thread a malloc arena), so the services share this one. Made on
// first use on the main thread; lives as long as the process. It keeps no
// cookies and no cache and follows no redirect by default: each request names
// its own redirect policy, transfer timeout and headers (a token is a header of
// its request, never a default of the manager).
QNetworkAccessManager& manager();

} // namespace qv::Network
