#pragma once

class QNetworkAccessManager;

namespace qv::IdleConnections {

// A network access manager keeps a thread of its own and its connections from
// its first request for as long as it lives, though a desk's services fetch a
// few times an hour. Once none of its replies has run for `restMs`, the
// manager lets both go; its next request starts them anew. Main thread only.
inline constexpr int restMs = 30000;
void letGoWhenIdle(QNetworkAccessManager* manager, int afterMs = restMs);

} // namespace qv::IdleConnections
