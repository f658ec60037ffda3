#pragma once

#include "look/Theme.h"
#include "model/WidgetSize.h"
#include "widgets/simpleclock/SimpleClockOptions.h"

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QImage>
#include <QPair>
#include <QSizeF>
#include <QTransform>

class QPainter;

namespace qv {

// A live tile's outline face kept from minute to minute: its fit, while the
// text's own fit stays within a little of it, and its pixels, of which a new
// minute draws again only around the characters that changed.
class KeptOutline {
public:
    // How many pictures were drawn whole and in part so far (tests, benchmarks).
    int wholeDraws() const { return m_whole; }
    int partDraws() const { return m_parts; }
    // Forgets the pixels, not the fit: the next paint draws the face whole.
    void dropPixels() { m_picture = QImage(); }

private:
    friend class SimpleClockFace;
    struct Layout {
        SimpleClockStyle style{};
        QRectF frame;
        double stroke = 0;
        QRgb ink = 0, accent = 0;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    Layout m_layout;
    QTransform m_fit;
    QString m_text; // the text the pixels show
    QImage m_picture;
    QPoint m_origin; // the picture's top left in device pixels, the painter's whole offset off
    double m_scale = 0;
    QPointF m_fraction; // the painter's offset within a device pixel
    int m_whole = 0, m_parts = 0;
};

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
    // The fonts `paint` shapes with in a tile of `tile` points.
    QList<QFont> heldFonts(const QSizeF& tile) const;
    // A live tile's face keeps its outline in `kept` (pictures and previews
    // draw afresh, each at its own fit).
    void keepOutlineIn(KeptOutline* kept) { m_kept = kept; }
    // The rectangle of the tile this face changes against the outline `kept`
    // shows: empty when it cannot tell (another style, a new fit: all of it).
    QRectF outlineChange(const KeptOutline& kept, const QSizeF& tile) const;

private:
    struct OutlinePlan;
    OutlinePlan planOutline(const QRectF& block, const KeptOutline* kept) const;
    void paintOutline(QPainter& p, const QRectF& block) const;
    void paintKeptOutline(QPainter& p, const OutlinePlan& plan) const;
    void paintText(QPainter& p, const QString& text, const QRectF& frame, double size, double minScale) const;
    QColor baseInk() const;
    QRectF timeBlock(const QSizeF& tile) const;

    WidgetSize m_size;
    QDateTime m_now;
    SimpleClockOptions m_options;
    Theme m_theme;
    bool m_keepPicked;
    KeptOutline* m_kept = nullptr;
};

} // namespace qv
