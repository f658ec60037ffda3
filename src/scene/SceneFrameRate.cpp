/*
 * Keeps one unsynchronised global that stays until it is set again.
 */
#include "scene/SceneFrameRate.h"

namespace qv {

namespace {
double s_current = 0;
}

double SceneFrameRate::current() { return s_current; }

void SceneFrameRate::setCurrent(double rate) { s_current = rate; }

} // namespace qv
