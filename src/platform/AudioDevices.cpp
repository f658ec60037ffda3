/*
 * Chooses the symbol name for a sound device, trying its name first, then its transport, then its
 * directions.
 */
#include "AudioDevices.h"

namespace qv::platform {

QString AudioDevice::symbol() const
{
    // Tested before the transport, so a matching name wins however the device is attached.
    if (name.toLower().contains(QLatin1String("airpods")))
        return QStringLiteral("airpodspro");
    switch (transport) {
    case AudioTransport::airPlay:
        return QStringLiteral("airplayaudio");
    case AudioTransport::bluetooth:
    case AudioTransport::bluetoothLE:
        // Only an input-only device gets the microphone; one with neither direction set still gets
        // headphones.
        return hasOutput || !hasInput ? QStringLiteral("headphones") : QStringLiteral("mic.fill");
    case AudioTransport::builtIn:
        return hasOutput ? QStringLiteral("laptopcomputer") : QStringLiteral("mic.fill");
    case AudioTransport::displayPort:
    case AudioTransport::hdmi:
        return QStringLiteral("display");
    case AudioTransport::usb:
        return hasOutput ? QStringLiteral("hifispeaker.fill") : QStringLiteral("mic.fill");
    case AudioTransport::unknown:
        break;
    }
    return hasOutput ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("mic.fill");
}

} // namespace qv::platform
