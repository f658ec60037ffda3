#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcLayouts)
Q_DECLARE_LOGGING_CATEGORY(lcTopology)
Q_DECLARE_LOGGING_CATEGORY(lcSmartLayouts)

namespace qv::LayoutsLog {

// The most of a user-given name (a rule's, a profile's) a log line holds.
inline constexpr qsizetype kNameLength = 32;

// A user-given name as debug lines may show it: at most kNameLength
// characters, the length of a longer one after the cut, and control
// characters as "?" so that a name cannot break or forge a line.
QString shortName(const QString& name);

} // namespace qv::LayoutsLog
