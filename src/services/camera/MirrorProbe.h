#pragma once

#include "platform/CameraBackend.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv::MirrorProbe {

// What "--camera" reports, read from the system without opening a camera.
struct Facts {
    QList<platform::CameraDevices::Input> inputs;
    std::optional<platform::CameraDevices::Input> defaultInput;
    bool defaultReadable = false; // its device node is open to this user
};
Facts facts();

// Three lines and more: the access the mirror would have, one line per
// camera ("cameras: none" without), and the default camera's device node.
QString report(const Facts& facts);
inline QString report() { return report(facts()); }

} // namespace qv::MirrorProbe
