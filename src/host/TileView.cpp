#include "host/TileView.h"

namespace qv {

TileView::~TileView() = default;

} // namespace qv
