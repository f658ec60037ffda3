/*
 * Walks a widget tree depth first, tallies each widget into a map keyed by its class name, then
 * renders the map as text. The map's key order sorts the lines, and the effect names are sorted
 * separately because a set has no order, so the same tree gives the same lines.
 */
#include "desktop/WidgetTreeCensus.h"

#include <QGraphicsEffect>
#include <QMap>
#include <QSet>
#include <QWidget>

namespace qv::WidgetTreeCensus {

namespace {

struct Group {
    int count = 0;
    int hidden = 0;
    QSet<QString> effects;
};

void walk(const QWidget* widget, QMap<QString, Group>& groups)
{
    Group& group = groups[QString::fromLatin1(widget->metaObject()->className())];
    ++group.count;
    // isHidden() reads the widget's own flag, so a child that was not itself hidden is not counted
    // just because its parent is.
    if (widget->isHidden())
        ++group.hidden;
    if (const QGraphicsEffect* effect = widget->graphicsEffect())
        group.effects.insert(QString::fromLatin1(effect->metaObject()->className()));
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType())
            walk(static_cast<const QWidget*>(child), groups);
    }
}

} // namespace

QStringList census(const QWidget* root)
{
    if (!root)
        return {};
    QMap<QString, Group> groups;
    walk(root, groups);
    QStringList lines;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QStringList effects = it->effects.values();
        effects.sort();
        for (QString& name : effects)
            name = QLatin1Char('"') + name + QLatin1Char('"');
        lines << QStringLiteral("%1 ×%2 hidden=%3 effects=[%4]")
                     .arg(it.key())
                     .arg(it->count)
                     .arg(it->hidden)
                     .arg(effects.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace qv::WidgetTreeCensus
