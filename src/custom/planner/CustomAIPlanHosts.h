#pragma once

#include "CustomAIPlanShared.h"
#include "services/custom/ServiceHosts.h"

// The planner's service addresses: each host read from its preference when
// the address is written, so the whole catalogue can point at one server.
namespace qv::CustomAIPlan::Hosts {

// The host's origin followed by the path and query.
QString address(const Surroundings& around, ServiceHosts::Host host, const QString& pathAndQuery);
// One path component, every character but the unreserved ones percent-encoded.
QString segment(const QString& text);

// Whether the wish, as the user wrote it, names this host as a whole word
// (a final full stop of the sentence allowed).
bool wishWritesHost(const QString& wish, const QString& host);
// A model-written address (a link, a page a button opens) is kept only when
// it is a plain web address whose host the wish writes: the model never
// chooses where a click or a picture sends the user. Tokens in the host, a
// login in the address or any other scheme are never kept.
bool keepsAddress(const QString& wish, const QString& address);
// Whether an address may be asked at all: http(s), a dotted host that is no
// example domain, and no placeholder marks ("…", "...", "<", a space).
bool isAskable(const QString& address);

} // namespace qv::CustomAIPlan::Hosts
