/*
 * Defines the logging categories of the layouts code and shortens user-given names for its log
 * lines.
 */
#include "layouts/LayoutsLog.h"

#include "settings/Graphemes.h"

Q_LOGGING_CATEGORY(lcLayouts, "quorvane.layouts")
Q_LOGGING_CATEGORY(lcTopology, "quorvane.topology")
Q_LOGGING_CATEGORY(lcSmartLayouts, "quorvane.smartlayouts")

namespace qv::LayoutsLog {

QString shortName(const QString& name)
{
    QString out = Graphemes::prefix(name, kNameLength);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char('?');
    // Replacing swaps one code unit for one, so a size below the name's can only come from the
    // cut.
    if (out.size() < name.size())
        out += QStringLiteral("\u2026 (%1 characters)").arg(Graphemes::count(name));
    return out;
}

} // namespace qv::LayoutsLog
