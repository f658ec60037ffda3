/*
 * Answers from the in-process override while one is set, else from an environment variable read
 * anew on each call.
 */
#include "scene/ReduceMotion.h"

#include <QByteArray>
#include <QtGlobal>

namespace qv {

namespace {
std::optional<bool> s_reduceMotion;
}

bool ReduceMotion::enabled()
{
    if (s_reduceMotion)
        return *s_reduceMotion;
    const QByteArray v = qgetenv("QVX_REDUCE_MOTION").trimmed().toLower();
    return v == "1" || v == "true" || v == "yes";
}

void ReduceMotion::setOverride(std::optional<bool> value) { s_reduceMotion = value; }

} // namespace qv
