#include "widgets/common/LauncherExamples.h"

#include "settings/Localization.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

struct Example {
    const char* id;
    const char* english;
};

constexpr Example kExamples[] = {
    {"read", "Read"},       {"draft", "Draft"},     {"plan", "Plan"},       {"sound", "Sound"},     {"sketch", "Sketch"},
    {"collect", "Collect"}, {"write", "Write"},     {"places", "Places"},   {"tasks", "Tasks"},     {"focus", "Focus"},
    {"measure", "Measure"}, {"voice", "Voice"},     {"files", "Files"},     {"mix", "Mix"},         {"compose", "Compose"},
    {"trace", "Trace"},     {"studio", "Studio"},   {"route", "Route"},     {"clip", "Clip"},       {"ideas", "Ideas"},
    {"tempo", "Tempo"},     {"build", "Build"},     {"browse", "Browse"},   {"count", "Count"},     {"learn", "Learn"},
    {"journal", "Journal"}, {"signal", "Signal"},   {"board", "Board"},     {"color", "Color"},     {"atlas", "Atlas"},
    {"filter", "Filter"},   {"light", "Light"},     {"notes", "Notes"},     {"shape", "Shape"},     {"store", "Store"},
};

constexpr int kColumns = 6;
constexpr int kEmptySide = 160;

} // namespace

QColor AppShortcut::tintOf(const QImage& icon)
{
    if (icon.isNull())
        return Qt::white;
    QImage small(8, 8, QImage::Format_RGBA8888_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, 8, 8), icon);
    }
    double r = 0, g = 0, b = 0;
    int counted = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar* line = small.constScanLine(y);
        for (int x = 0; x < 8; ++x) {
            const uchar* px = line + 4 * x;
            if (px[3] < 128)
                continue;
            const double a = px[3] / 255.0;
            r += px[0] / 255.0 / a;
            g += px[1] / 255.0 / a;
            b += px[2] / 255.0 / a;
            ++counted;
        }
    }
    if (counted == 0)
        return Qt::white;
    const QColor mean = QColor::fromRgbF(float(std::min(r / counted, 1.0)), float(std::min(g / counted, 1.0)),
                                         float(std::min(b / counted, 1.0)));
    float h = 0, s = 0, v = 0;
    mean.getHsvF(&h, &s, &v);
    if (h < 0)
        h = 0;
    return QColor::fromHsvF(h, std::min(1.45f * s, 1.0f), std::clamp(v, 0.42f, 0.82f));
}

namespace LauncherExamples {

const QStringList& ids()
{
    static const QStringList list = [] {
        QStringList out;
        for (const Example& e : kExamples)
            out << QString::fromLatin1(e.id);
        return out;
    }();
    return list;
}

QList<AppShortcut> cut(const QImage& sheet)
{
    QList<AppShortcut> out;
    const int side = sheet.isNull() ? 0 : sheet.width() / kColumns;
    int i = 0;
    for (const Example& e : kExamples) {
        QImage icon;
        if (side > 0)
            icon = sheet.copy(side * (i % kColumns), side * (i / kColumns), side, side);
        if (icon.isNull() || icon.width() != side) {
            icon = QImage(side > 0 ? side : kEmptySide, side > 0 ? side : kEmptySide, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
        }
        const QString id = QString::fromLatin1(e.id);
        out.append({QStringLiteral("example:") + id, L(QStringLiteral("apps.example.") + id, QString::fromLatin1(e.english)),
                    icon, AppShortcut::tintOf(icon)});
        ++i;
    }
    return out;
}

const QList<AppShortcut>& shortcuts()
{
    static const QList<AppShortcut> list = [] {
        QImageReader reader(QStringLiteral(":/qv/Samples/launcher-examples.png"));
        return cut(reader.read());
    }();
    return list;
}

} // namespace LauncherExamples
} // namespace qv
