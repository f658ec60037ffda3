#pragma once

namespace qv::BadgePictures {

// Joins the badges' two forms at start-up: the 3D pictures are made from the
// drawn badge's glyphs (its art, or its symbol) and colours, and the drawn
// badge shows the 3D picture built into the program where there is one.
void install();

} // namespace qv::BadgePictures
