/*
 * Describes the connected screens as plain values and compares sets of them. currentDisplays()
 * takes the snapshot; the other functions work only on the list they are given.
 */
#include "layouts/LayoutDisplay.h"

#include "model/TextFold.h"
#include "platform/ScreenProvider.h"
#include "settings/Numbers.h"

#include <QStringList>

namespace qv {

namespace {

// Shortest round-trip text with a fractional part; a value with no decimal
// form (never from a real screen) still gives a stable text.
QString number(double v)
{
    return Numbers::text(v).value_or(QString::number(v));
}

} // namespace

QList<LayoutDisplay> LayoutDisplay::currentDisplays()
{
    QList<LayoutDisplay> out;
    for (const ScreenInfo& s : ScreenProvider::current().screens()) {
        LayoutDisplay d;
        // A screen without an id gets one derived from its name and frame.
        d.id = s.id.isEmpty() ? ScreenInfo::idFor({}, {}, {}, s.name, s.frame) : s.id;
        d.name = s.model.isEmpty() ? s.name : s.model;
        d.frame = s.frame;
        d.visibleFrame = s.visibleFrame;
        // Only the first screen is marked, which relies on the provider listing the primary first.
        d.isMain = out.isEmpty();
        out.append(d);
    }
    return out;
}

QString LayoutDisplay::topologySignature(const QList<LayoutDisplay>& displays)
{
    QStringList entries;
    for (const LayoutDisplay& d : displays) {
        entries.append(d.id + QLatin1Char('@') + number(d.frame.x()) + QLatin1Char(',') + number(d.frame.y())
                       + QLatin1Char(',') + number(d.frame.width()) + QLatin1Char('x') + number(d.frame.height()));
    }
    // Sorting makes the text independent of the order of the screens. Names and visible frames are
    // not part of it.
    entries.sort();
    return entries.join(QLatin1Char(';'));
}

bool LayoutDisplay::isAttached(const QList<LayoutDisplay>& displays, const QString& id, const QString& name)
{
    for (const LayoutDisplay& d : displays) {
        if (d.id == id)
            return true;
    }
    if (name.isEmpty())
        return false;
    const QString folded = TextFold::fold(name);
    // Names are compared only after no id has matched, so an exact id anywhere in the list decides
    // first.
    for (const LayoutDisplay& d : displays) {
        if (TextFold::fold(d.name) == folded)
            return true;
    }
    return false;
}

bool LayoutDisplay::isUsableTopology(const QList<LayoutDisplay>& displays)
{
    if (displays.isEmpty())
        return false;
    for (const LayoutDisplay& d : displays) {
        // Written as a negated "greater than" so that a NaN size is refused too.
        if (!(d.frame.width() > 1 && d.frame.height() > 1 && d.visibleFrame.width() > 1
              && d.visibleFrame.height() > 1))
            return false;
    }
    return true;
}

} // namespace qv
