#pragma once

class QWidget;

namespace qv::UI {

// For a hidden holder of live tiles that are seen only through pictures of
// them (a preview stage, the What's New stage, the glass strip): the holder
// is shown off screen so that its tiles run, but it is never painted into a
// window of its own, which would draw every frame of theirs a second time.
// QWidget::render still draws the tiles, children included.
void paintOnlyThroughPictures(QWidget* holder);

} // namespace qv::UI
