#include "widgets/common/LauncherExamples.h"

#include "kit/SymbolLibrary.h"
#include "parts/InsettableShape.h"
#include "settings/Localization.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>

namespace qv::LauncherExamples {

const QList<AppShortcut>& shortcuts()
{
    static const QList<AppShortcut> list = [] {
        struct Row {
            const char* word;
            const char* english;
            const char* symbol;
            double r, g, b;
        };
        static constexpr Row rows[] = {
            {"read", "Read", "book.fill", 0.96, 0.56, 0.24},      {"draft", "Draft", "doc.text.fill", 0.28, 0.52, 0.96},
            {"plan", "Plan", "calendar", 0.94, 0.33, 0.38},       {"sound", "Sound", "waveform", 0.86, 0.30, 0.62},
            {"sketch", "Sketch", "pencil.tip", 0.36, 0.74, 0.44}, {"collect", "Collect", "tray.full.fill", 0.56, 0.44, 0.92},
        };
        QList<AppShortcut> out;
        for (const Row& r : rows)
            out.append({QStringLiteral("example:") + QLatin1String(r.word),
                        L(QStringLiteral("apps.example.") + QLatin1String(r.word), QString::fromLatin1(r.english)),
                        QString::fromLatin1(r.symbol), QColor::fromRgbF(float(r.r), float(r.g), float(r.b))});
        return out;
    }();
    return list;
}

QImage icon(const QString& path, int side)
{
    static QHash<QString, QImage> made;
    const QString key = path + u'@' + QString::number(side);
    if (const auto it = made.constFind(key); it != made.cend())
        return *it;
    const AppShortcut* shortcut = nullptr;
    for (const AppShortcut& s : shortcuts())
        if (s.path == path) {
            shortcut = &s;
            break;
        }
    if (!shortcut || side <= 0)
        return {};
    // A rounded square lit from above, the symbol in white.
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, side, side);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shortcut->tint.lighter(125));
    g.setColorAt(1, shortcut->tint.darker(112));
    p.fillPath(InsettableShape::continuousRoundedRect(r, side * 0.23), g);
    const double s = side * 0.56;
    SymbolLibrary::instance().draw(p, shortcut->symbol, QRectF((side - s) / 2, (side - s) / 2, s, s), QBrush(Qt::white));
    p.end();
    made.insert(key, image);
    return image;
}

} // namespace qv::LauncherExamples
