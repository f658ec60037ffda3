#pragma once

#include <QString>

namespace qv {

// What a capture operation answers: whether its picture was written and, when
// it was not, why, in a few words for the end of the result line.
struct CaptureResult {
    bool ok = false;
    QString reason;

    static CaptureResult written() { return {true, {}}; }
    static CaptureResult failed(const QString& why) { return {false, why}; }
};

} // namespace qv
