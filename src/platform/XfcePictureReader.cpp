/*
 * Reads the picture settings of one monitor and workspace in a single pass over the channel's XML.
 * The names of the open property elements form a path, values under the wanted prefix are gathered
 * by their remaining path, and the result is built from them after the pass. Broken XML or a
 * missing last-image gives no picture.
 */
#include "platform/XfcePictureReader.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

namespace qv {

namespace {

PicturePlacement xfcePlacement(int style)
{
    switch (style) {
    case 1: return PicturePlacement::centre;
    case 2: return PicturePlacement::tile;
    case 3: return PicturePlacement::stretch;
    case 4: return PicturePlacement::fit;
    case 6: return PicturePlacement::span;
    default: return PicturePlacement::fill;
    }
}

} // namespace

std::optional<DesktopPicture> XfcePictureReader::read(const QByteArray& xml, const QString& connector, int workspace)
{
    // The closing slash keeps workspace1 from also matching workspace10.
    const QString wanted = QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/").arg(connector).arg(workspace);
    QXmlStreamReader r(xml);
    QStringList path;
    QHash<QString, QString> values;
    QList<double> rgba;
    bool inRgba = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement && r.name() == u"property") {
            path.append(r.attributes().value(QLatin1String("name")).toString());
            const QString full = QLatin1Char('/') + path.join(QLatin1Char('/'));
            inRgba = full == wanted + QStringLiteral("rgba1");
            if (full.startsWith(wanted) && r.attributes().hasAttribute(QLatin1String("value")))
                values.insert(full.mid(wanted.size()), r.attributes().value(QLatin1String("value")).toString());
        } else if (token == QXmlStreamReader::StartElement && r.name() == u"value" && inRgba) {
            // The colour is an array: its numbers are child value elements of rgba1, not an
            // attribute, so they are gathered in document order.
            rgba.append(r.attributes().value(QLatin1String("value")).toDouble());
        } else if (token == QXmlStreamReader::EndElement && r.name() == u"property") {
            if (!path.isEmpty())
                path.removeLast();
            inRgba = false;
        }
    }
    if (r.hasError() || !values.contains(QStringLiteral("last-image")))
        return std::nullopt;
    DesktopPicture picture;
    picture.source = QStringLiteral("XFCE settings");
    picture.raw = values.value(QStringLiteral("last-image"));
    bool ok = false;
    const int style = values.value(QStringLiteral("image-style")).toInt(&ok);
    // A missing or non-numeric style becomes 5, which xfcePlacement() maps to fill through its
    // default case.
    picture.placement = xfcePlacement(ok ? style : 5);
    if (rgba.size() >= 3) {
        // Channels are fractions: 0.5 gives int(128.0) = 128, and values outside 0 to 1 are
        // clamped. A fourth number, if present, is ignored.
        const auto channel = [](double v) { return std::clamp(int(v * 255 + 0.5), 0, 255); };
        picture.color = QColor(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]));
    }
    picture.entry = QStringLiteral("%1last-image='%2' image-style=%3").arg(wanted, picture.raw, values.value(QStringLiteral("image-style")));
    if (ok && style == 0)
        picture.entry += QStringLiteral(" (none)");
    return picture;
}

} // namespace qv
