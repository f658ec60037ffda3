#pragma once

#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "widgets/simpleclock/SimpleClockOptions.h"

#include <QDateTime>
#include <QPair>
#include <QSizeF>

class QPainter;

namespace qv {

// The Simple Clock's face: the time fitted to the tile in the chosen style,
// with the upper-cased date above it. The settings previews reuse it with a
// style and the date forced.
class SimpleClockFace {
public:
    SimpleClockFace(WidgetSize size, const QDateTime& now, const SimpleClockOptions& options, const Theme& theme,
                    bool keepsPickedColors = false);

    // Hours without a leading zero (12-hour: 0 shows as 12) and two-digit minutes.
    static QPair<QString, QString> timeParts(const QDateTime& now, bool is24h);
    // "EEEdMMM" on small, else "EEEEdMMMM", in the interface locale, upper-cased.
    static QString dateText(const QDateTime& now, WidgetSize size);
    // The date's text size for a tile height.
    static double dateSize(WidgetSize size, double height);
    // The time block's height for a tile.
    double timeHeight(const QSizeF& tile) const;

    QString timeText() const;
    const SimpleClockOptions& options() const { return m_options; }

    void paint(QPainter& p, const QSizeF& tile) const;

private:
    void paintOutline(QPainter& p, const QRectF& block) const;
    void paintText(QPainter& p, const QString& text, const QRectF& frame, double size, double minScale) const;
    QColor baseInk() const;

    WidgetSize m_size;
    QDateTime m_now;
    SimpleClockOptions m_options;
    Theme m_theme;
    bool m_keepPicked;
};

} // namespace qv
