/*
 * Collects what the system tells about its cameras and formats it as lines of text. facts() makes
 * the system calls, while report() uses only the Facts it is given.
 */
#include "services/camera/MirrorProbe.h"

#include <QStringList>

namespace qv::MirrorProbe {

Facts facts()
{
    Facts f;
    f.inputs = platform::CameraDevices::inputs();
    f.defaultInput = platform::CameraDevices::defaultInput();
    // Without a default camera there is no id to ask about, and defaultReadable stays false.
    if (f.defaultInput)
        f.defaultReadable = platform::CameraDevices::accessOf(f.defaultInput->id) == platform::CameraBackend::Access::authorized;
    return f;
}

QString report(const Facts& f)
{
    QStringList lines;
    // There is no consent to ask for here: the device node is open to this user or not.
    if (!f.defaultInput)
        lines << QStringLiteral("access:  unknown (no camera)");
    else
        lines << QStringLiteral("access:  ") + (f.defaultReadable ? QStringLiteral("authorized") : QStringLiteral("denied"));
    for (const auto& input : f.inputs)
        lines << QStringLiteral("camera:  ") + input.description + QStringLiteral(" [") + input.id + QLatin1Char(']');
    if (f.inputs.isEmpty())
        lines << QStringLiteral("cameras: none");
    // Only an id that is a path counts as a device node: "/dev/video0" is printed with its
    // readability, an id without the leading slash gives "none".
    if (!f.defaultInput || !f.defaultInput->id.startsWith(QLatin1Char('/')))
        lines << QStringLiteral("device:  none");
    else
        lines << QStringLiteral("device:  ") + f.defaultInput->id
                     + (f.defaultReadable ? QStringLiteral(" readable")
                                          : QStringLiteral(" not readable (add the user to the video group)"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv::MirrorProbe
