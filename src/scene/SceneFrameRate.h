#pragma once

namespace qv {

// The frame rate the scene host building right now wants its animations to
// ask for; 0 means no preference. Valid only while a build closure runs.
class SceneFrameRate {
public:
    static double current();
    static void setCurrent(double rate);
};

} // namespace qv
