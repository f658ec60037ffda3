#pragma once

#include "model/WidgetPrivacy.h"

#include <QString>

namespace qv {

class Preferences;

// The privacy sentences with the hosts this build really asks: the weather
// service's IP-location hosts from its own host reader.
namespace WidgetPrivacyText {

QStringList ipLocationHosts(const Preferences& preferences);
QString goesTo(WidgetPrivacy::Destination destination, const Preferences& preferences);

} // namespace WidgetPrivacyText
} // namespace qv
