#pragma once

#include <QString>

namespace qv {

// Which sizes each kind of the catalogue allows, as a text table.
namespace SizeReport {
QString table();
} // namespace SizeReport

} // namespace qv
