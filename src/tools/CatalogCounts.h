#pragma once

#include <QString>

namespace qv {

// The one-line count of the catalogue: widgets, sizes and built-in themes.
namespace CatalogCounts {
int widgets();
int sizes();
int themes();
// The most sizes one kind of the catalogue offers.
int mostSizesOfOneKind();
QString line();
} // namespace CatalogCounts

} // namespace qv
