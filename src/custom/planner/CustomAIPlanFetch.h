#pragma once

#include "custom/document/CustomSource.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "custom/values/CustomJSON.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <variant>

// How the planner asks a data source: through a function its caller hands in,
// so that nothing in the planner opens a connection of its own.
namespace qv::CustomAIPlan {

// The parsed answer of one source, or why it could not be read.
using Fetched = std::variant<CustomJSON, CustomSourceProbe::Failure>;
// Asks one source once; never throws.
using Fetch = std::function<QCoro::Task<Fetched>(CustomSource)>;

// A fetch that asks through the probe (no readers, so no file is read), on the
// calling thread. The probe must outlive every task the function starts.
Fetch probeFetch(CustomSourceProbe& probe);

} // namespace qv::CustomAIPlan
