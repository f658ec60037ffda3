#pragma once

#include "services/sports/SportsData.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace qv {

// A club's drawn crest: its colours and code, from a built-in table of clubs
// or, for any other club, a colour derived from its name, so a club always
// gets the same crest. The source's picture reference is never loaded.
struct SportsTeamStyle {
    QString code;
    QColor primary;
    QColor secondary;
    bool darkInk = false;
    friend bool operator==(const SportsTeamStyle&, const SportsTeamStyle&) = default;

    static SportsTeamStyle of(const SportsTeam& team);
    // The letters drawn for a club the table does not know.
    static QString codeFor(const SportsTeam& team);
    // The hue in degrees a name gives (32-bit FNV-1a over its code points).
    static int hue(const QString& text);
};

namespace SportsCrest {

// The shield's outline within a rectangle.
QPainterPath shape(const QRectF& rect);
// Paints the crest of `team` `size` points high into a box 0.86 × size wide
// whose top left is `origin`; the shadow reaches a little beyond the box.
void paint(QPainter& painter, const SportsTeam& team, double size, QPointF origin);
// The same through a picture kept per style, size and display scale (a large
// tile draws some thirty crests a frame); main thread only.
void draw(QPainter& painter, const SportsTeam& team, double size, QPointF origin);
// Crests under this height carry no code.
inline constexpr double minCodeSize = 18;
// The font size the code is drawn at after shrinking to fit.
double codeFontSize(const SportsTeamStyle& style, double size);

} // namespace SportsCrest
} // namespace qv
