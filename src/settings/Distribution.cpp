/*
 * Answers edition questions from one constant, Built, that the QV_DISTRIBUTION_CHANNEL macro fixes
 * at compile time.
 */
#include "Distribution.h"

#ifndef QV_DISTRIBUTION_CHANNEL
#define QV_DISTRIBUTION_CHANNEL directSale
#endif

namespace qv {

namespace {
// The macro is pasted after Channel::, so its value must spell an enumerator exactly; another
// spelling fails to compile.
constexpr Distribution::Channel Built = Distribution::Channel::QV_DISTRIBUTION_CHANNEL;
constexpr bool Direct = Built == Distribution::Channel::directSale;
} // namespace

QString Distribution::rawValue(Channel channel)
{
    switch (channel) {
    case Channel::appStore:
        return QStringLiteral("appStore");
    case Channel::boxfair:
        return QStringLiteral("boxfair");
    case Channel::directSale:
        break;
    }
    return QStringLiteral("directSale");
}

std::optional<Distribution::Channel> Distribution::channelFromRaw(const QString& raw)
{
    // Searching through rawValue keeps both directions in step; an edition missing from this list
    // would not be recognised.
    for (Channel c : {Channel::directSale, Channel::appStore, Channel::boxfair})
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

Distribution::Channel Distribution::channel()
{
    return Built;
}

bool Distribution::hasOwnUpdater()
{
    return Direct;
}

bool Distribution::usesUpdateFramework()
{
    return Direct;
}

bool Distribution::promptsForStarterWidgets()
{
    return Built != Channel::boxfair;
}

double Distribution::defaultGlassStrength()
{
    return 0.0;
}

void Distribution::recordInteraction()
{
}

} // namespace qv
