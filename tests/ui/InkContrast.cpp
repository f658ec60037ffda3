/*
 * Finds texts that are hard to read by measuring a rendered picture. The widget tree supplies the
 * texts and their boxes, and the picture supplies the colours: faintTexts grabs the root once,
 * cuts out a box for each readable text and lets readInk judge it by contrastRatio.
 */
#include "InkContrast.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qv::test {

namespace {

// Undoes the sRGB curve for each channel and weighs the results, green the most; black gives 0 and
// white 1.
double relativeLuminance(QRgb p)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
}

// Climbs from the widget towards the root but stops before it, so an effect or class on the root
// itself skips nothing. Derived classes of a named one match too.
bool insideSkipped(const QWidget* widget, const QWidget* root, const QStringList& skipInside)
{
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        for (const QString& name : skipInside)
            if (w->inherits(name.toLatin1().constData()))
                return true;
        // Faded on purpose (what a setting leaves out stands back): no text the page asks to read.
        if (const auto* faded = qobject_cast<const QGraphicsOpacityEffect*>(w->graphicsEffect());
            faded && faded->isEnabled() && faded->opacity() < 1)
            return true;
    }
    return false;
}

QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

} // namespace

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// 1.
double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

InkReading readInk(const QImage& picture, const QRect& box)
{
    // A box wholly outside the picture keeps the default ratio of 1.
    const QRect r = box.intersected(picture.rect());
    InkReading reading;
    if (r.isEmpty())
        return reading;
    // Alpha is forced to opaque in the keys, so pixels that differ in alpha alone count as one
    // colour.
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000];
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            reading.background = it.key();
        }
    // A box of a single colour thus ends with ink equal to background and ratio 1. Smoothed edge
    // pixels lie between the two colours, so the highest contrast finds the core of the strokes.
    reading.ink = reading.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(it.key(), reading.background);
        if (ratio > reading.ratio) {
            reading.ratio = ratio;
            reading.ink = it.key();
        }
    }
    return reading;
}

QStringList faintTexts(QWidget* root, double minimum, const QStringList& skipInside)
{
    const QImage picture = root->grab().toImage();
    // The picture is in device pixels, widget geometry is not: at a ratio of 2 a box at (10, 20)
    // is read at (20, 40).
    const qreal scale = picture.devicePixelRatio();
    QStringList faint;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString text = shownText(widget).trimmed();
        // A mark ("·", "›") is no text to read.
        const bool readable = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!readable || !widget->isVisibleTo(root) || !widget->isEnabled()
            || insideSkipped(widget, root, skipInside))
            continue;
        // Only the part that ancestors leave uncovered is measured; a text scrolled out of view is
        // passed over.
        const QRect seen = widget->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        const QRect box(widget->mapTo(root, seen.topLeft()) * scale, seen.size() * scale);
        const InkReading reading = readInk(picture, box);
        if (reading.ratio < minimum)
            faint << QStringLiteral("\"%1\" (%2) %3:1, ink %4 on %5")
                         .arg(text.left(40), QString::fromLatin1(widget->metaObject()->className()))
                         .arg(reading.ratio, 0, 'f', 2)
                         .arg(QColor(reading.ink).name(), QColor(reading.background).name());
    }
    return faint;
}

} // namespace qv::test
