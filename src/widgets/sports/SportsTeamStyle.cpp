/*
 * Gives each team a short code and two colours and paints them as a small shield. of() first looks
 * the short name up in a fixed table and otherwise derives code and colours from the names, so an
 * unlisted team still gets a stable look. draw() is the cached way in: it renders a crest once
 * through paint() and then reuses the image, while large crests go straight to paint().
 * codeFontSize() and paint() get their font from the same helper, so the measured text matches the
 * drawn text.
 */
#include "widgets/sports/SportsTeamStyle.h"

#include "kit/Font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace qv {

namespace sportsstyle {

// p becomes the primary colour and s the secondary, as red, green and blue from 0 to 1.
struct Entry {
    const char* code;
    double p[3];
    double s[3];
};

const QHash<QString, Entry>& known()
{
    static const QHash<QString, Entry> table = [] {
        const std::pair<const char*, Entry> rows[] = {
            {"bayern", {"FCB", {0.86, 0.05, 0.20}, {0.00, 0.32, 0.65}}},
            {"dortmund", {"BVB", {0.99, 0.87, 0.00}, {0.08, 0.08, 0.08}}},
            {"leverkusen", {"B04", {0.89, 0.00, 0.10}, {0.08, 0.08, 0.08}}},
            {"leipzig", {"RBL", {0.05, 0.16, 0.36}, {0.86, 0.06, 0.20}}},
            {"frankfurt", {"SGE", {0.14, 0.14, 0.14}, {0.89, 0.00, 0.10}}},
            {"stuttgart", {"VFB", {0.90, 0.10, 0.16}, {0.96, 0.96, 0.96}}},
            {"freiburg", {"SCF", {0.12, 0.12, 0.12}, {0.86, 0.10, 0.14}}},
            {"gladbach", {"BMG", {0.16, 0.16, 0.16}, {0.00, 0.60, 0.30}}},
            {"wolfsburg", {"WOB", {0.40, 0.70, 0.12}, {0.96, 0.96, 0.96}}},
            {"bremen", {"SVW", {0.00, 0.56, 0.32}, {0.96, 0.96, 0.96}}},
            {"hoffenheim", {"TSG", {0.10, 0.36, 0.76}, {0.96, 0.96, 0.96}}},
            {"mainz", {"M05", {0.84, 0.10, 0.15}, {0.96, 0.96, 0.96}}},
            {"augsburg", {"FCA", {0.74, 0.08, 0.14}, {0.00, 0.48, 0.26}}},
            {"union berlin", {"FCU", {0.84, 0.08, 0.10}, {1.00, 0.84, 0.00}}},
            {"köln", {"KOE", {0.86, 0.10, 0.16}, {0.96, 0.96, 0.96}}},
            {"hsv", {"HSV", {0.00, 0.30, 0.60}, {0.08, 0.08, 0.08}}},
            {"s04", {"S04", {0.00, 0.30, 0.66}, {0.96, 0.96, 0.96}}},
            {"heidenheim", {"FCH", {0.80, 0.10, 0.16}, {0.00, 0.26, 0.58}}},
            {"st. pauli", {"STP", {0.42, 0.26, 0.16}, {0.96, 0.96, 0.96}}},
            {"paderborn", {"SCP", {0.00, 0.26, 0.56}, {0.08, 0.08, 0.08}}},
            {"elversberg", {"SVE", {0.16, 0.16, 0.16}, {0.96, 0.96, 0.96}}},
            {"hertha", {"BSC", {0.00, 0.36, 0.70}, {0.96, 0.96, 0.96}}},
            {"bochum", {"BOC", {0.00, 0.32, 0.62}, {0.96, 0.96, 0.96}}},
            {"kiel", {"KSV", {0.00, 0.30, 0.62}, {0.86, 0.10, 0.16}}},
            {"darmstadt", {"D98", {0.00, 0.34, 0.68}, {0.96, 0.96, 0.96}}},
            {"madrid", {"RMA", {0.96, 0.96, 0.96}, {0.60, 0.48, 0.12}}},
            {"barcelona", {"FCB", {0.00, 0.30, 0.60}, {0.66, 0.00, 0.20}}},
            {"paris", {"PSG", {0.00, 0.20, 0.44}, {0.86, 0.10, 0.16}}},
            {"liverpool", {"LFC", {0.78, 0.06, 0.14}, {0.00, 0.56, 0.50}}},
            {"arsenal", {"ARS", {0.86, 0.04, 0.10}, {0.96, 0.96, 0.96}}},
            {"juventus", {"JUV", {0.10, 0.10, 0.10}, {0.96, 0.96, 0.96}}},
            {"inter", {"INT", {0.00, 0.30, 0.66}, {0.10, 0.10, 0.10}}},
        };
        QHash<QString, Entry> out;
        // Keys are normalised the same way as the short name in of(); otherwise an ö made of o
        // plus a combining mark would not match "köln".
        for (const auto& [key, entry] : rows)
            out.insert(QString::fromUtf8(key).normalized(QString::NormalizationForm_C), entry);
        return out;
    }();
    return table;
}

QColor rgb(const double c[3])
{
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]));
}

bool letterOrNumber(QChar c)
{
    return c.isLetter() || c.isNumber();
}

} // namespace sportsstyle

// 32-bit FNV-1a steps over whole code points; the unsigned product is meant to wrap. Nothing is
// seeded, so a name gives the same hue in each run. The result is 0 to 359, and 61 is what the
// start value alone leaves for empty text: 2166136261 % 360.
int SportsTeamStyle::hue(const QString& text)
{
    if (text.isEmpty())
        return 61;
    quint32 hash = 2166136261u;
    for (const char32_t point : text.toUcs4()) {
        hash ^= quint32(point);
        hash *= 16777619u;
    }
    return int(hash % 360u);
}

QString SportsTeamStyle::codeFor(const SportsTeam& team)
{
    using namespace sportsstyle;
    const QString source = team.shortName.isEmpty() ? team.name : team.shortName;
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty() && letterOrNumber(word.at(0)))
            words << word;
        word.clear();
    };
    for (const QChar c : source) {
        if (c == u' ' || c == u'-' || c == u'.')
            flush();
        else
            word += c;
    }
    flush();
    QString out;
    // Two words or more give initials, at most three: "Union Berlin" becomes UB. Otherwise the
    // first three letters or digits count, read from the whole source, so "(Kiel)" still gives KIE
    // although flush() dropped it as a word.
    if (words.size() >= 2) {
        for (int i = 0; i < std::min<qsizetype>(3, words.size()); ++i)
            out += words[i].at(0);
    } else {
        for (const QChar c : source)
            if (letterOrNumber(c) && out.size() < 3)
                out += c;
    }
    return out.toUpper();
}

SportsTeamStyle SportsTeamStyle::of(const SportsTeam& team)
{
    using namespace sportsstyle;
    const auto it = known().constFind(team.shortName.toLower().normalized(QString::NormalizationForm_C));
    SportsTeamStyle style;
    if (it != known().cend()) {
        style.code = QString::fromLatin1(it->code);
        style.primary = rgb(it->p);
        style.secondary = rgb(it->s);
        // Rec. 709 luma weights decide the ink: the "dortmund" yellow comes to about 0.83 and
        // takes dark text, the "wolfsburg" green to about 0.59 and keeps white.
        style.darkInk = 0.2126 * it->p[0] + 0.7152 * it->p[1] + 0.0722 * it->p[2] > 0.62;
        return style;
    }
    const int h = hue(team.name.isEmpty() ? team.shortName : team.name);
    style.code = codeFor(team);
    style.primary = QColor::fromHsvF(float(h / 360.0), 0.62f, 0.62f);
    // Half a turn round the colour circle: hue 300 gives 120.
    const double opposite = std::fmod(h / 360.0 + 0.5, 1.0);
    style.secondary = QColor::fromHsvF(float(opposite), 0.35f, 0.92f);
    return style;
}

namespace SportsCrest {

// The path starts at the upper left, 10 percent down, arches over the top centre, runs straight
// down to half height and closes to a point at the bottom centre. End points and control points
// all lie within r, so the outline does too.
QPainterPath shape(const QRectF& r)
{
    const double w = r.width(), h = r.height(), minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = r.center().x();
    QPainterPath p;
    p.moveTo(minX, minY + 0.1 * h);
    p.quadTo(minX + 0.28 * w, minY + 0.02 * h, midX, minY);
    p.quadTo(maxX - 0.28 * w, minY + 0.02 * h, maxX, minY + 0.1 * h);
    p.lineTo(maxX, minY + 0.5 * h);
    p.quadTo(maxX - 0.02 * w, minY + 0.86 * h, midX, maxY);
    p.quadTo(minX + 0.02 * w, minY + 0.86 * h, minX, minY + 0.5 * h);
    p.closeSubpath();
    return p;
}

namespace sportscrest {

QColor toward(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + t * (b.redF() - a.redF())), float(a.greenF() + t * (b.greenF() - a.greenF())),
                            float(a.blueF() + t * (b.blueF() - a.blueF())));
}

// The code's font, built at a whole pixel size, and the scale that brings it to `fontSize`.
std::pair<QFont, double> codeFont(double fontSize)
{
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(fontSize, kit::Weight::Heavy, kit::Design::Rounded));
    // Without a resolved font, the default one at scale 1 lets measuring and drawing go on.
    if (!rf.valid || !rf.font)
        return {QFont(), 1.0};
    return {*rf.font, rf.scale};
}

} // namespace sportscrest

double codeFontSize(const SportsTeamStyle& style, double size)
{
    const double width = size * 0.86;
    double fontSize = size * 0.27;
    while (true) {
        const auto [font, scale] = sportscrest::codeFont(fontSize);
        const double w = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, style.code).width() * scale;
        // Stops when the code fits 70 percent of the size or the font is down to half its start.
        // For size 40 that means 28 wide, and a font from 10.8 down to about 5.1 after at most
        // nine cuts.
        if (!(w > width - size * 0.16 && fontSize > size * 0.135))
            return fontSize;
        fontSize *= 0.92;
    }
}

void paint(QPainter& p, const SportsTeam& team, double size, QPointF origin)
{
    if (!(size > 0))
        return;
    const SportsTeamStyle style = SportsTeamStyle::of(team);
    const double width = size * 0.86;
    const QRectF rect(origin, QSizeF(width, size));
    const QPainterPath outline = shape(rect);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A soft shadow, a few offset fills rather than a blur: crests are small and drawn often.
    const double blur = size * 0.05;
    // The fills sit 0.08, 0.055 and 0.03 of the size lower. They come before the clip, which would
    // cut them off at the outline.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * 0.28 / 3)));
        p.drawPath(outline.translated(0, size * 0.03 + blur * (i - 1) * 0.5));
    }
    // The clip makes the rectangular band follow the shield. It is off again before the rim, whose
    // stroke lies half outside the outline.
    p.setClipPath(outline);
    QLinearGradient g(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
    g.setColorAt(0, sportscrest::toward(style.primary, Qt::white, 0.16));
    g.setColorAt(1, sportscrest::toward(style.primary, Qt::black, 0.14));
    p.fillPath(outline, g);
    p.fillRect(QRectF(rect.left(), rect.top(), width, size * 0.24), style.secondary);
    p.setClipping(false);
    if (size >= minCodeSize && !style.code.isEmpty()) {
        const double fontSize = codeFontSize(style, size);
        const auto [f, scale] = sportscrest::codeFont(fontSize);
        p.save();
        // The origin moves to the crest's centre, a little lower because of the band on top, so
        // that scaling works around the middle of the text.
        p.translate(rect.center().x(), rect.center().y() + size * 0.07);
        p.scale(scale, scale);
        p.setFont(f);
        p.setPen(style.darkInk ? QColor(0, 0, 0, int(255 * 0.82)) : QColor(Qt::white));
        p.drawText(QRectF(-500, -500, 1000, 1000), Qt::AlignCenter, style.code);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.6)), std::max(size * 0.035, 0.7)));
    p.drawPath(outline);
    p.restore();
}

void draw(QPainter& p, const SportsTeam& team, double size, QPointF origin)
{
    // Sizes that are zero, negative or NaN also take this way, and paint() returns at once.
    if (!(size > 0) || size > 200)
        return paint(p, team, size, origin);
    const SportsTeamStyle style = SportsTeamStyle::of(team);
    const double scale = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
    // Colours belong in the key because codes repeat: "bayern" and "barcelona" are both FCB. The
    // pixel ratio does too, so a sharper screen gets its own image.
    const QString key = style.code + QLatin1Char('|') + style.primary.name() + style.secondary.name() + QLatin1Char('|')
                        + QString::number(size, 'f', 2) + QLatin1Char('|') + QString::number(scale, 'f', 2);
    // Shared by all calls and without a lock, so crests must be drawn from one thread.
    static QHash<QString, QImage> kept;
    auto it = kept.find(key);
    // Room for the shadow, which reaches 0.08 of the size below the outline, and for the rim.
    const double margin = std::ceil(size * 0.12);
    if (it == kept.end()) {
        // Bounds the cache by emptying it whole. clear() invalidates the iterator, which the
        // insert below replaces.
        if (kept.size() > 512)
            kept.clear();
        const QSizeF box(size * 0.86 + 2 * margin, size + 2 * margin);
        // Size 40 at ratio 2 has margin 5, a box of 44.4 by 50 and so an image of 90 by 101
        // pixels.
        QImage image((box * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        paint(ip, team, size, QPointF(margin, margin));
        ip.end();
        it = kept.insert(key, image);
    }
    // Shifting back by the margin puts the shield itself at origin.
    p.drawImage(origin - QPointF(margin, margin), *it);
}

} // namespace SportsCrest
} // namespace qv
