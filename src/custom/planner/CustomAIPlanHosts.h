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

} // namespace qv::CustomAIPlan::Hosts
