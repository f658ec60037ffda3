#pragma once

#include <QString>
#include <QStringView>

namespace qv::Blanks {

// Tabs and spaces of any width (no-break included); line breaks are not blank.
bool isBlank(QChar c);
// The text without blanks at either end, line breaks kept.
QStringView trimmed(QStringView text);
QString trimmed(const QString& text);

} // namespace qv::Blanks
