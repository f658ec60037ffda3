/*
 * Translates an energy mode into its stored text, its display texts and symbol, and the clock and
 * animation rates that follow from it. The functions choose by the mode alone, apart from
 * windowMotionPlays, and keep no state here. High and balanced share the one-second clock and
 * differ in how much moves, while saver halves the clock rate and stops motion.
 */
#include "EnergyMode.h"

#include "Localization.h"

namespace qv::EnergyModes {

QList<EnergyMode> all()
{
    return {EnergyMode::high, EnergyMode::balanced, EnergyMode::saver};
}

QString rawValue(EnergyMode mode)
{
    // Balanced leaves the switch for the final return, so a value outside the enum is also written
    // as balanced.
    switch (mode) {
    case EnergyMode::high:
        return QStringLiteral("high");
    case EnergyMode::saver:
        return QStringLiteral("saver");
    case EnergyMode::balanced:
        break;
    }
    return QStringLiteral("balanced");
}

std::optional<EnergyMode> fromRaw(const QString& raw)
{
    // Searching through rawValue keeps reading and writing in agreement, but a mode missing from
    // all() could be stored and not read back.
    for (EnergyMode m : all())
        if (rawValue(m) == raw)
            return m;
    return std::nullopt;
}

QString title(EnergyMode mode)
{
    switch (mode) {
    case EnergyMode::high:
        return L(QStringLiteral("energy.high.title"), QStringLiteral("High"));
    case EnergyMode::saver:
        return L(QStringLiteral("energy.saver.title"), QStringLiteral("Energy Saver"));
    case EnergyMode::balanced:
        break;
    }
    return L(QStringLiteral("energy.balanced.title"), QStringLiteral("Balanced"));
}

QString subtitle(EnergyMode mode)
{
    switch (mode) {
    case EnergyMode::high:
        return L(QStringLiteral("energy.high.sub"), QStringLiteral("Everything moves, at the full frame rate"));
    case EnergyMode::saver:
        return L(QStringLiteral("energy.saver.sub"), QStringLiteral("Still pictures, updated rarely"));
    case EnergyMode::balanced:
        break;
    }
    return L(QStringLiteral("energy.balanced.sub"), QStringLiteral("Widgets move while the pointer is on them"));
}

QString symbol(EnergyMode mode)
{
    switch (mode) {
    case EnergyMode::high:
        return QStringLiteral("bolt.fill");
    case EnergyMode::saver:
        return QStringLiteral("leaf.fill");
    case EnergyMode::balanced:
        break;
    }
    return QStringLiteral("gauge.medium");
}

double tickInterval(EnergyMode mode)
{
    return mode == EnergyMode::saver ? 2.0 : 1.0;
}

int tickIntervalMs(EnergyMode mode)
{
    // Must stay a thousand times tickInterval: 2.0 s and 2000 ms for saver.
    return mode == EnergyMode::saver ? 2000 : 1000;
}

bool allowsRichAnimation(EnergyMode mode)
{
    return mode != EnergyMode::saver;
}

AnimationPace previewPace(EnergyMode mode)
{
    switch (mode) {
    case EnergyMode::high:
        return AnimationPace::smooth();
    case EnergyMode::saver:
        return AnimationPace::paused();
    case EnergyMode::balanced:
        break;
    }
    return AnimationPace::efficient();
}

bool windowMotionPlays(EnergyMode mode, bool attended)
{
    // attended matters only in balanced; a value outside the enum plays nothing.
    switch (mode) {
    case EnergyMode::high: return true;
    case EnergyMode::balanced: return attended;
    case EnergyMode::saver: return false;
    }
    return false;
}

} // namespace qv::EnergyModes
