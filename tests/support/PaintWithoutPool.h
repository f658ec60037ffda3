#pragma once

#include <QImage>
#include <QRegion>

#include <functional>

class QPainter;

namespace qv::test {

// Paints `paint` into a transparent 300 x 300 picture whose painter may touch
// only `region` (all of it when empty), on a thread of its own while the
// global pool's one thread is held busy: a fill Qt hands to the pool then
// waits until the test lets the pool go. Returns the picture, or a null one
// when the paint waited for the pool.
QImage paintWithoutPool(const QRegion& region, const std::function<void(QPainter&)>& paint);

// Runs `paint` on this thread (a widget's own painting) while the global
// pool's one thread is held busy: false when it waited for the pool, which
// is then let go after a while.
bool runsWithoutPool(const std::function<void()>& paint);

} // namespace qv::test
