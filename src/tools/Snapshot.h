#pragma once

#include <QString>

namespace qv {

// The capture operations of the command-line modes. Each writes its picture
// through the picture writer and returns whether the file was written.
namespace Snapshot {

// One line per catalogue kind: "kind:size,size,…" in declared order.
QString listSizes();
// The catalogue as sorted, pretty JSON: kinds, their sizes with point sizes at
// the default scale, and the built-in theme ids.
QString matrixCatalog();

} // namespace Snapshot
} // namespace qv
