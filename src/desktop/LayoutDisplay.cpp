/*
 * Describes the connected screens in a form that can be stored and compared. currentDisplays
 * builds one entry per screen, with idFor giving each an id that differs from those already taken
 * where it can. The resolver then turns such a list into a text for comparing display sets, or
 * judges whether its frames are usable.
 */
#include "desktop/LayoutDisplay.h"

#include "platform/ScreenProvider.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QUuid>

namespace qv {

namespace {

// The namespace of display ids; fixed so ids stay the same across runs.
const QUuid displayNamespace(QStringLiteral("{6f1c7a52-3d0e-4b8a-9c55-2e7d4f0a8b31}"));

// Seventeen significant digits keep different doubles apart in the text; 1920 still prints as
// 1920.
QString number(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

QString LayoutDisplay::idFor(const QString& manufacturer, const QString& model, const QString& serial,
                             const QString& connector, const QList<QString>& taken)
{
    const QString fallback = QStringLiteral("display-") + connector;
    if (manufacturer.isEmpty() && model.isEmpty() && serial.isEmpty())
        return fallback;
    QStringList parts = {manufacturer, model, serial};
    // Two screens of the same model without serials would otherwise hash to the same id.
    if (serial.isEmpty())
        parts.append(connector);
    // A version 5 UUID depends only on the namespace and the joined text, so changing the
    // separator or the order of parts would change the ids.
    const QString id = QUuid::createUuidV5(displayNamespace, parts.join(QLatin1Char('|')))
                           .toString(QUuid::WithoutBraces)
                           .toUpper();
    // Of two screens with equal EDID data, the first one asked keeps the UUID, so the order of
    // calls matters.
    return taken.contains(id) ? fallback : id;
}

QList<LayoutDisplay> LayoutDisplay::currentDisplays()
{
    QList<LayoutDisplay> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The empty list returned here is one that isUsableTopology rejects.
    if (!primary)
        return out;
    QList<QScreen*> screens = QGuiApplication::screens();
    // Moves the primary to the front and keeps the rest in order: A, B, C with B primary becomes
    // B, A, C. The isMain test below relies on this.
    screens.removeOne(const_cast<QScreen*>(primary));
    screens.prepend(const_cast<QScreen*>(primary));
    const QRectF primaryFrame = primary->geometry();
    QList<QString> taken;
    for (const QScreen* s : screens) {
        LayoutDisplay d;
        d.id = idFor(s->manufacturer(), s->model(), s->serialNumber(), s->name(), taken);
        taken.append(d.id);
        d.name = s->model().isEmpty() ? s->name() : s->model();
        // Every frame is converted against the same primary frame, so all displays share one
        // origin.
        d.frame = QtScreenProvider::toGlobalPoints(s->geometry(), primaryFrame);
        d.visibleFrame = QtScreenProvider::toGlobalPoints(s->availableGeometry(), primaryFrame);
        d.isMain = out.isEmpty();
        out.append(d);
    }
    return out;
}

QString LayoutProfileResolver::topologySignature(const QList<LayoutDisplay>& displays)
{
    QStringList entries;
    for (const LayoutDisplay& d : displays) {
        entries.append(d.id + QLatin1Char('@') + number(d.frame.x()) + QLatin1Char(',') + number(d.frame.y())
                       + QLatin1Char(',') + number(d.frame.width()) + QLatin1Char('x') + number(d.frame.height()));
    }
    // Sorting makes the text independent of the order of screens. Name, visible frame and isMain
    // aren't part of it, so changing those alone gives the same signature.
    entries.sort();
    return entries.join(QLatin1Char(';'));
}

bool LayoutProfileResolver::isUsableTopology(const QList<LayoutDisplay>& displays)
{
    if (displays.isEmpty())
        return false;
    for (const LayoutDisplay& d : displays) {
        // Written as a negated "greater than", so a NaN size fails as well.
        if (!(d.frame.width() > 1 && d.frame.height() > 1 && d.visibleFrame.width() > 1
              && d.visibleFrame.height() > 1))
            return false;
    }
    return true;
}

} // namespace qv
