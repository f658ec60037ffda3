#pragma once

#include "model/WidgetPrivacy.h"

#include <QString>

namespace qv {

class Preferences;

// The privacy sentences with the hosts this build really asks, from the
// weather services' own host reader.
namespace WidgetPrivacyText {

QStringList ipLocationHosts(const Preferences& preferences);
WidgetPrivacy::Hosts hosts(const Preferences& preferences);
QString goesTo(WidgetPrivacy::Destination destination, const Preferences& preferences);

} // namespace WidgetPrivacyText
} // namespace qv
