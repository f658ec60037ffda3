/*
 * Draws one element of a widget as a kit view. `view` picks a branch by the element's type, takes
 * size, colour and numbers from the helpers, and passes them to the figure, control, list, shape
 * or text drawing. The draw context brings values, theme, stores and motions, while `Inputs`
 * brings what the row grants. Figures that move ask CustomMotion for a motion under an id made
 * from the element's place, then hand it a function that draws any moment of the change. Clicks
 * and opacity are put on last, around whatever the branch built.
 */
#include "CustomElementView.h"

#include "CustomControls.h"
#include "CustomFigures.h"
#include "CustomActionRunner.h"
#include "CustomAddresses.h"
#include "CustomLists.h"
#include "CustomMotion.h"
#include "CustomShapes.h"
#include "CustomTaps.h"
#include "CustomPalette.h"
#include "CustomRowsView.h"
#include "CustomTileMetrics.h"
#include "custom/document/CustomFileSource.h"
#include "custom/document/CustomSource.h"
#include "custom/stores/CustomCollections.h"
#include "custom/stores/CustomStores.h"
#include "custom/values/CustomTokens.h"
#include "kit/Arrange.h"
#include "kit/SymbolLibrary.h"
#include "services/images/RemoteImageCache.h"
#include "look/ThemeColor.h"
#include "settings/Formatters.h"

#include <QHostAddress>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qv::CustomElementView {

using namespace kit;
namespace M = CustomTileMetrics;

namespace {

// The line limit where the element sets none. Body text of 60 characters gets 2 lines and one of
// 61 gets 4; the two large styles stay on one line and shrink instead.
int defaultLines(CustomTextStyle style, const QString& text)
{
    if (style == CustomTextStyle::display || style == CustomTextStyle::title)
        return 1;
    return text.size() > 60 ? 4 : 2;
}


// The one source of the text size. Icons, shapes, step dots, bars and calendar cells are multiples
// of it, so a change here resizes them too.
double fontSizeOf(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    return M::fontSize(e.style, c.size, fit, e.scale);
}

// The id a moving value of the element is kept and placed under.
QString moveId(const Inputs& in, const char* what)
{
    // Place "2.0" with "text" gives "custom.move.2.0.text". The last part keeps an element's text,
    // fraction and history motions apart, should its type change while its place stays.
    return QStringLiteral("custom.move.") + in.place + QLatin1Char('.') + QLatin1String(what);
}

// Without a place, elements would share one id and so one motion, so they get none. Callers that
// use the pointer themselves must test it for null.
kit::Motion* movesOf(const CustomDrawContext& c, const Inputs& in) { return in.place.isEmpty() ? nullptr : c.moves; }

// How a text or value element sets its text, worked out once a layout:
// each frame of a roll sets two texts the same way.
struct TextLook {
    Font font;
    Fill fill;
    std::optional<QColor> outline;
    // Zero and negative counts are treated like a missing one, and counts above 20 are cut to 20.
    std::optional<qint64> maxLines;
    CustomTextStyle style = CustomTextStyle::body;
    double size = 12;
    double widthShare = 30;

    // Builds the view for one string. A roll calls it for the old and the new text, so whatever
    // depends on the string, such as line count and wrapping, is decided here and not in the
    // fields.
    View of(const QString& s) const
    {
        // The minimum is taken before the cast to int, so a huge count from the document can't
        // overflow.
        int lines = maxLines && *maxLines > 0 ? int(std::min<qint64>(*maxLines, 20)) : defaultLines(style, s);
        const bool big = style == CustomTextStyle::display || style == CustomTextStyle::title;
        // Half the font size is the estimated width of a character: 40 characters at size 12 count
        // as 240, which wraps in a share of 100. Text without a space has nowhere to break, so it
        // isn't treated as wrapping.
        const bool wraps = !big && lines != 1 && s.contains(QLatin1Char(' ')) && widthShare < size * double(s.size()) * 0.5;
        // A text kept to a narrow share wraps onto more lines before it shrinks.
        if (wraps && !(maxLines && *maxLines > 0))
            lines = std::max(lines, 4);
        View v = Text(s).font(font).foreground(fill).lineLimit(lines).minimumScaleFactor(big ? 0.5 : 0.7);
        // Four shadows, each shifted by 0.8 toward another corner, together surround the letters
        // as a thin outline.
        if (outline)
            v = v.shadow(*outline, 0, 0.8, 0.8).shadow(*outline, 0, -0.8, -0.8).shadow(*outline, 0, 0.8, -0.8).shadow(*outline, 0, -0.8, 0.8);
        v = v.fixedSize(Axes::Vertical);
        // Only wrapping text asks for the row's share as its ideal width; shorter text keeps its
        // own width and leaves the rest to its neighbours.
        if (wraps)
            v = v.frame({.idealWidth = widthShare});
        return v;
    }
};

// Collects the look once, then lets CustomMotion draw either the text at rest or a roll from the
// former text to this one. The look is copied into the drawing function because frames may be
// drawn after this call has returned.
View styledText(const QString& full, const CustomElement& e, const CustomDrawContext& c, const Inputs& in)
{
    // The cut comes first, so the motion compares and measures the same shortened text that is
    // drawn.
    const QString s = full.size() > CustomRowsView::maxTextDrawn ? full.left(CustomRowsView::maxTextDrawn) : full;
    TextLook look;
    look.style = e.style.value_or(CustomTextStyle::body);
    look.size = fontSizeOf(e, c, in.fit);
    // Digits of equal width keep a counting number from shifting sideways as its digits change.
    look.font = Font::system(look.size, weightOf(e, look.style), design(e)).monospacedDigit();
    if (const auto t = M::sane(e.tracking, 100))
        look.font = look.font.tracking(*t);
    const QList<QColor> fills = e.colors ? CustomPalette::colors(*e.colors, c.accent, c.theme) : QList<QColor>{};
    look.fill = color(e, c, in.uniformColors);
    // Stops are spread evenly from 0 to 1: three colours sit at 0, 0.5 and 1. With fewer than two
    // the division by size − 1 would fail, so the single colour found above stays.
    if (fills.size() >= 2) {
        QGradientStops stops;
        for (qsizetype i = 0; i < fills.size(); ++i)
            stops.append({double(i) / double(fills.size() - 1), fills[i]});
        look.fill = Fill::linear(stops, Unit::Leading, Unit::Trailing);
    }
    // The fallback kinds reach this as `value`, because `view` changes their type first, so an
    // outline works for them as well.
    if (e.outline && (e.type == CustomElementType::text || e.type == CustomElementType::value))
        look.outline = CustomPalette::color(e.outline, c.accent, c.theme, false);
    look.maxLines = e.maxLines;
    look.widthShare = in.widthShare;
    // The text rolls to a new one where the tile's motion runs.
    const QString id = moveId(in, "text");
    const auto move = CustomMotion::text(movesOf(c, in), id, s);
    CustomMotion::TextMeasure measure;
    // The font is resolved for measuring only while a roll is running. At rest, or with a font
    // that can't be resolved, the measure keeps its defaults.
    if (move && move->movingAt(move->clock())) {
        const ResolvedFont rf = resolveFont(look.font);
        if (rf.valid) {
            measure.lineHeight = rf.ascent + rf.descent;
            // The font is captured by value and resolved at each call, since `look` is gone when
            // later frames ask for a width.
            measure.advance = [font = look.font](const QString& text) { return textAdvance(resolveFont(font), text, true); };
        }
    }
    return CustomMotion::drawn(move, id, s, [look](const QString& t) { return look.of(t); }, measure);
}

// A ring of a fraction, for the gauge and chart kinds drawn in their simplest form.
View ring(double side, double frac, const QColor& fill, const QColor& track)
{
    // Side 50 gives a stroke of 6 and a box 44 wide. The box is inset by half the stroke because a
    // pen paints to both sides of its path; without that the ring would leave its frame.
    return CustomFigures::banded([frac, fill, track](QPainter& p, const QRectF& r) {
               const double s = std::min(r.width(), r.height());
               const double lw = std::max(2.0, s * 0.12);
               const QRectF box(r.center().x() - s / 2 + lw / 2, r.center().y() - s / 2 + lw / 2, s - lw, s - lw);
               p.setRenderHint(QPainter::Antialiasing);
               p.setPen(QPen(track, lw, Qt::SolidLine, Qt::RoundCap));
               p.drawEllipse(box);
               p.setPen(QPen(fill, lw, Qt::SolidLine, Qt::RoundCap));
               // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. So 90
               // × 16 starts at the top and a negative span runs clockwise: a fraction of 0.25
               // spans −1440, a quarter turn.
               p.drawArc(box, 90 * 16, -int(std::clamp(frac, 0.0, 1.0) * 360 * 16));
           })
        .frame(side, side);
}

// Ends in one of three ways: a remote picture (or its lock or holder), a local picture, or the
// photo symbol when neither gives an image. The height limit is 3.2 times the text size
// throughout, so the tile doesn't jump when one replaces another.
View picture(const CustomElement& e, const CustomDrawContext& c, const Inputs& in)
{
    const double size = fontSizeOf(e, c, in.fit);
    const QString raw = e.text.value_or(QString());
    // This first filling only tells whether the address is remote. A remote one is filled again
    // below by CustomAddresses, which also knows the definition and the stored variables.
    QString address = CustomTokens::render(raw, c.values);
    const double height = size * 3.2;
    const QColor muted = c.theme.textSecondary.toQColor();
    if (RemoteImageCache::isRemote(address)) {
        address = CustomAddresses::rendered(raw, c.values, c.definition, c.stores ? &c.stores->variables() : nullptr);
        // This test has to come before `webImage` is called, as that call may start a request. It
        // gets the raw text too, because the finished address no longer shows which tokens shaped
        // it.
        if (!mayFetchPicture(raw, address, c))
            return Symbol(QStringLiteral("lock.doc")).font(Font::system(size * 1.2)).foreground(muted).frame({.maxHeight = height});
        QImage img;
        if (c.webImage)
            img = c.webImage(address.trimmed());
        // Until an image is there, or when the context has no `webImage`, a faint block in the
        // muted colour at a tenth of full opacity holds the place.
        QColor holder = muted;
        holder.setAlphaF(0.1f);
        View v = img.isNull() ? View(Color(holder)) : View(Image(img).resizable().scaledToFit());
        return v.frame({.maxHeight = height}).clipShape(Shape::roundedRect(6), true);
    }
    const QString path = address.trimmed();
    if (!path.isEmpty() && c.localImage)
        if (const auto img = c.localImage(path); img && !img->isNull())
            return Image(*img).resizable().scaledToFit().frame({.maxHeight = height});
    return Symbol(QStringLiteral("photo")).font(Font::system(height * 0.5)).foreground(muted).frame({.maxHeight = height});
}

} // namespace

// Words are compared exactly, case included; an unknown word gets the default face.
Design design(const CustomElement& e)
{
    if (!e.design)
        return Design::Default;
    // "rounded" has no face of its own here: the sans face stands in.
    if (*e.design == QLatin1String("mono"))
        return Design::Monospaced;
    if (*e.design == QLatin1String("serif"))
        return Design::Serif;
    return Design::Default;
}

// The smaller ratio wins, so the figure fits both ways: a base of 100 × 50 in a room of 300 × 80
// gives min(3, 1.6) = 1.6.
double growthFactor(const QSizeF& base, const QSizeF& offered)
{
    const double f = std::min(offered.width() / base.width(), offered.height() / base.height());
    // With both base sides zero the ratio isn't a finite number, and the factor falls back to 1. A
    // ratio of 0.3 is raised to 0.6, so a figure may then be larger than its room.
    return std::clamp(std::isfinite(f) ? f : 1.0, 0.6, 2.5);
}

// The ideal size equals the smallest, so the figure doesn't press its neighbours and grows only
// into room that is left. A base of 40 × 40 accepts 24 to 100 each way. The content is built anew
// for each size offered, so it must not rely on being called once.
View growing(const QSizeF& base, std::function<View(double)> content)
{
    return SizeReader([base, content](QSizeF offered) {
               return content(growthFactor(base, offered)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
           })
        .frame({.minWidth = 0.6 * base.width(), .idealWidth = 0.6 * base.width(), .maxWidth = 2.5 * base.width(),
                .minHeight = 0.6 * base.height(), .idealHeight = 0.6 * base.height(), .maxHeight = 2.5 * base.height()});
}

Weight weightOf(const CustomElement& e, CustomTextStyle style)
{
    static const QHash<QString, Weight> words{{QStringLiteral("light"), Weight::Light},
                                              {QStringLiteral("regular"), Weight::Regular},
                                              {QStringLiteral("medium"), Weight::Medium},
                                              {QStringLiteral("semibold"), Weight::Semibold},
                                              {QStringLiteral("bold"), Weight::Bold},
                                              {QStringLiteral("heavy"), Weight::Heavy}};
    // An unknown weight word falls through to the style: "heavy" on a title gives Heavy, while a
    // word missing from the table gives the title's Bold.
    if (e.weight && words.contains(*e.weight))
        return words.value(*e.weight);
    switch (style) {
    case CustomTextStyle::display:
    case CustomTextStyle::title: return Weight::Bold;
    case CustomTextStyle::headline: return Weight::Semibold;
    default: return Weight::Medium;
    }
}

// `palette` and the line figures in `view` compare the result with the theme's primary text colour
// to learn that no other colour was chosen, and then use the accent. A new fallback colour here
// would break that test.
QColor color(const CustomElement& e, const CustomDrawContext& c, bool uniformColors)
{
    // A rule counts only if the element has a number, a rule matches it and the palette can read
    // the rule's word. If one of these fails, the element's own colour is tried next.
    if (e.rules && !e.rules->isEmpty()) {
        if (const auto n = CustomTokens::number(e.path, e.text, c.values))
            if (const auto word = CustomColorRule::colorFor(*n, e.rules))
                if (const auto col = CustomPalette::color(*word, c.accent, c.theme, uniformColors))
                    return *col;
    }
    if (const auto col = CustomPalette::color(e.color, c.accent, c.theme, uniformColors))
        return *col;
    return c.theme.textPrimary.toQColor();
}

// Missing bounds mean 0 and 100. With min 20 and max 70 a value of 45 gives (45 − 20) / 50 = 0.5,
// and values outside the bounds stop at 0 or 1. An element without a number draws as empty.
double fraction(const CustomElement& e, const CustomDrawContext& c)
{
    const auto n = CustomTokens::number(e.path, e.text, c.values);
    if (!n || !std::isfinite(*n))
        return 0;
    const double lo = M::sane(e.min).value_or(0), hi = M::sane(e.max).value_or(100);
    // Equal or reversed bounds would divide by zero or turn the scale around, so they count as
    // empty.
    if (!(lo < hi))
        return 0;
    return std::clamp((*n - lo) / (hi - lo), 0.0, 1.0);
}

// Callers take `first()` without a test, so the list must never be empty and its first entry must
// be the main colour.
QList<QColor> palette(const CustomElement& e, const CustomDrawContext& c)
{
    QList<QColor> out = e.colors ? CustomPalette::colors(*e.colors, c.accent, c.theme) : QList<QColor>{};
    if (!out.isEmpty())
        return out;
    QColor base = color(e, c, c.uniformColors);
    // Plain text colour means that no colour was chosen; charts then start from the accent so that
    // their parts can be told apart.
    if (base == c.theme.textPrimary.toQColor())
        base = c.accent;
    return {base, ThemeColor::mix(base, Qt::white, 0.35), ThemeColor::mix(base, Qt::black, 0.25),
            QColor::fromRgbF(0.31f, 0.82f, 0.77f), QColor::fromRgbF(0.96f, 0.60f, 0.30f), QColor::fromRgbF(0.96f, 0.45f, 0.71f)};
}

// The first two derived colours are the base and its lighter mix. The others include fixed hues
// that would make a gradient run through unrelated colours.
QList<QColor> tints(const CustomElement& e, const CustomDrawContext& c)
{
    const QList<QColor> all = palette(e, c);
    if (!e.colors && all.size() >= 3)
        return all.mid(0, 2);
    return all;
}

// Items that don't read as a number are skipped, so the result can be shorter than the item list
// and its indexes needn't match the items.
QList<double> itemNumbers(const CustomElement& e, const CustomDrawContext& c)
{
    QList<double> out;
    if (!e.items)
        return out;
    // No tile shows more slices, rings or bars than this.
    for (const QString& item : e.items->mid(0, 500)) {
        std::optional<double> n;
        const QList<CustomTokens::Found> found = CustomTokens::scan(item);
        bool ok = false;
        if (!found.isEmpty()) {
            // The number behind the first token is taken on its own and the text around it is
            // ignored. Only when that token gives no number is the whole filled item parsed.
            n = CustomTokens::number(found.first().token, c.values);
            if (!n) {
                const double v = CustomTokens::render(item, c.values).trimmed().toDouble(&ok);
                if (ok)
                    n = v;
            }
        } else {
            // A decimal comma is read as a point, so "3,5" gives 3.5.
            double v = QString(item.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                v = item.toDouble(&ok);
            if (ok)
                n = v;
        }
        // Text such as "nan" or "inf" can parse as a double, but would spoil the sums and ranges
        // of the charts.
        if (n && std::isfinite(*n))
            out.append(*n);
    }
    return out;
}

// With all factors at 1 this is 34 × 1.7 = 57.8, rounded to 58. The inner rounding matches the one
// in the gauge's side, so both start from the same whole number.
double chartDiameter(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    return M::roundHalfAway(M::roundHalfAway(34 * M::sizeFactor(c.size)) * 1.7 * fit * M::scaleFactor(e.scale));
}

// Tries a number first, then the string at the path, then the text, and last a dash. Prefix and
// suffix go around the first two only; text is returned as filled.
QString formattedValue(const CustomElement& e, const CustomDrawContext& c)
{
    const QString prefix = e.prefix.value_or(QString()), suffix = e.suffix.value_or(QString());
    if (const auto x = CustomTokens::number(e.path, e.text, c.values); x && std::isfinite(*x)) {
        int decimals = 0;
        // Without a set count, whole numbers get no decimals and others get one only below 100: 12
        // stays "12", 12.34 is shown to one place and 123.4 to none. A set count is held to 0 to
        // 10 before it is narrowed to int.
        if (e.decimals)
            decimals = int(std::clamp<qint64>(*e.decimals, 0, 10));
        else
            decimals = std::floor(*x) == *x ? 0 : (std::abs(*x) < 100 ? 1 : 0);
        QString text = Formatters::number(decimals, true)->format(*x);
        // An empty answer from the formatter would leave only prefix and suffix, so the number is
        // then written plainly.
        if (text.isEmpty())
            text = QString::number(*x, 'f', decimals);
        return prefix + text + suffix;
    }
    // Reached when the path leads to no finite number. The path is split into the source's name
    // and the place inside that source's document, and a string found there is shown.
    if (e.path && !e.path->isEmpty()) {
        const CustomPath::Split split = CustomPath::split(*e.path);
        if (const auto doc = c.values.document(split.source))
            if (const auto s = doc->string(split.path))
                return prefix + *s + suffix;
    }
    if (e.text && !e.text->isEmpty())
        return CustomTokens::render(*e.text, c.values);
    return QStringLiteral("—");
}

QString iconName(const CustomElement& e, const CustomDrawContext& c)
{
    // Tokens are filled before the lookup, so a symbol name that comes from data is checked as
    // well.
    const QString name = CustomTokens::render(e.symbol.value_or(QStringLiteral("star.fill")), c.values);
    return SymbolLibrary::instance().contains(name) ? name : QStringLiteral("star.fill");
}

// Judges two things in turn: what the raw text is built from, then where the finished address
// points. Both have to pass, and callers must ask before they fetch.
bool mayFetchPicture(const QString& rawText, const QString& address, const CustomDrawContext& c)
{
    // Only literal text, choices and the answers of web sources shape a
    // picture's address: what a file or this computer's network answered,
    // and every other value, stay here (the lock shows, nothing is asked).
    if (CustomFileSource::reads(rawText, c.values.fileSources)
        || CustomAddresses::shape(rawText, c.definition) != CustomAddresses::Shape::plain)
        return false;
    // Strict parsing refuses a malformed address instead of repairing it into another one. An
    // address without a host is refused too.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        const QString host = url.host().toLower();
        const QHostAddress ip(host);
        if (host != QLatin1String("localhost") && !(!ip.isNull() && ip.isLoopback()))
            return false;
    } else if (scheme != QLatin1String("https")) {
        return false;
    }
    return true;
}

// Each branch only sets `v`; the shared end adds the click and the opacity, so a branch must not
// return early.
View view(const CustomElement& e, const CustomDrawContext& c, const Inputs& in)
{
    const double size = fontSizeOf(e, c, in.fit);
    const QColor ink = color(e, c, in.uniformColors);
    QColor track = c.theme.textSecondary.toQColor();
    track.setAlphaF(0.18f);
    // Rounded in two steps: 34 at a size factor of 1 and a fit of 0.8 gives 27.2, so 27.
    const double gaugeSide = M::roundHalfAway(M::roundHalfAway(34 * M::sizeFactor(c.size)) * in.fit);
    // Figures that grow and shrink with the room their row offers (a lone element of a roomy row).
    auto grow = [&in](QSizeF base, std::function<View(double)> build) {
        // `grow` may hold `in` by reference because it is called only inside this function. The
        // builders it receives can run at a later layout, so they capture by value. A base with a
        // zero side has no usable ratio and is built at factor 1.
        if (in.roomy && base.width() > 0 && base.height() > 0)
            return growing(base, std::move(build));
        return build(1);
    };
    View v;
    switch (e.type) {
    case CustomElementType::text: v = styledText(CustomTokens::render(e.text.value_or(QString()), c.values), e, c, in); break;
    case CustomElementType::value: v = styledText(formattedValue(e, c), e, c, in); break;
    case CustomElementType::icon: {
        const bool multi = e.color && *e.color == QLatin1String("multicolor");
        // In its own colours where the symbol has them, else in the primary text colour.
        ImageView icon = Symbol(iconName(e, c));
        if (multi)
            icon = std::move(icon).multicolor();
        v = std::move(icon).font(Font::system(size * 1.05, Weight::Semibold)).foreground(multi ? c.theme.textPrimary.toQColor() : ink);
        break;
    }
    case CustomElementType::image: v = picture(e, c, in); break;
    case CustomElementType::divider: v = Rect().fill(c.theme.separator.toQColor()).frame({.height = 1, .maxWidth = kInfinity}); break;
    case CustomElementType::spacer: v = Spacer(0); break;
    case CustomElementType::gauge: {
        const double frac = fraction(e, c);
        const QString id = moveId(in, "fraction");
        // The motion is fetched once per call, outside the size-dependent builder. A new layout
        // then redraws the running change at another size instead of starting it again.
        const auto move = CustomMotion::values(movesOf(c, in), id, {frac});
        v = grow(QSizeF(gaugeSide, gaugeSide), [gaugeSide, frac, ink, track, move, id](double f) {
            const double side = M::roundHalfAway(f * gaugeSide);
            return CustomMotion::drawn(move, id, {frac}, [side, ink, track](const QList<double>& now) {
                return ring(side, now.value(0), ink, track);
            });
        });
        break;
    }
    case CustomElementType::list:
        v = CustomLists::view(e, c, in.fit, in.widthShare, size);
        break;
    case CustomElementType::shape: {
        CustomShapes::Shape shape;
        shape.kind = e.symbol ? e.symbol->toLower() : QStringLiteral("circle");
        shape.fill = tints(e, c);
        shape.side = 2.6 * size;
        if (e.text)
            shape.label = CustomTokens::render(*e.text, c.values);
        shape.labelColor = CustomPalette::color(e.outline, c.accent, c.theme, false).value_or(QColor(Qt::white));
        shape.fontSize = size;
        shape.accent = c.theme.accent.toQColor();
        const bool line = CustomShapes::figureOf(shape.kind) == CustomShapes::Figure::line;
        // The text serves as label and, unless a path gives one, as number: "30" with default
        // bounds fills 0.3 of the shape. A shape without text, and a line, count as full.
        shape.fraction = e.text && !line ? fraction(e, c) : 1;
        const bool wide = CustomShapes::figureOf(shape.kind) == CustomShapes::Figure::capsule;
        auto build = [shape](double f) {
            // Scales a fresh copy each time, so repeated layouts start from the base side and the
            // factors don't multiply up.
            CustomShapes::Shape grown = shape;
            grown.side *= f;
            grown.fontSize *= f;
            return CustomShapes::view(grown);
        };
        // A line stretches across its row instead.
        v = line ? build(1) : grow(QSizeF(wide ? 1.8 * shape.side : shape.side, shape.side), build);
        break;
    }
    case CustomElementType::donut: {
        const QList<double> items = itemNumbers(e, c);
        QString label = CustomTokens::render(e.text.value_or(QString()), c.values);
        // The percentage appears only when the element has neither text nor items. A text that is
        // set but empty gives an empty label, which leaves the middle free.
        if (!e.text && items.isEmpty()) {
            QString pct = Formatters::number(0, true)->format(fraction(e, c) * 100);
            label = (pct.isEmpty() ? QString::number(std::lround(fraction(e, c) * 100)) : pct) + QStringLiteral(" %");
        }
        const double d = chartDiameter(e, c, in.fit);
        // Without items the lone fraction is drawn as a share of the whole ring. The `single` flag
        // below tells `donut` so; otherwise 0.3 would be its own total and fill the circle.
        const QList<double> slices = items.isEmpty() ? QList<double>{fraction(e, c)} : items;
        const QString id = moveId(in, "fraction");
        const auto move = CustomMotion::values(movesOf(c, in), id, slices);
        v = grow(QSizeF(d, d), [slices, colors = palette(e, c), track, d, label, labelInk = c.theme.textPrimary.toQColor(),
                                single = items.isEmpty(), move, id](double f) {
            return CustomMotion::drawn(move, id, slices, [=](const QList<double>& now) {
                return CustomFigures::donut(now, colors, track, d * f, label, labelInk, single);
            });
        });
        break;
    }
    case CustomElementType::rings: {
        const double lo = M::sane(e.min).value_or(0), hi = M::sane(e.max).value_or(100);
        QList<double> values = itemNumbers(e, c);
        // The fraction is turned back into a value because the loop below maps values to
        // fractions: with bounds 0 and 200, 0.25 becomes 50 and then 0.25 again.
        if (values.isEmpty())
            values = {lo + (hi - lo) * fraction(e, c)};
        QList<double> fractions;
        for (double x : values)
            fractions.append(lo < hi ? (x - lo) / (hi - lo) : 0);
        const double d = chartDiameter(e, c, in.fit);
        const QString id = moveId(in, "fraction");
        const auto move = CustomMotion::values(movesOf(c, in), id, fractions);
        v = grow(QSizeF(d, d), [fractions, colors = palette(e, c), d, move, id](double f) {
            return CustomMotion::drawn(move, id, fractions,
                                       [=](const QList<double>& now) { return CustomFigures::rings(now, colors, d * f); });
        });
        break;
    }
    case CustomElementType::halfgauge: {
        const QString label = e.text ? CustomTokens::render(*e.text, c.values) : QString();
        // A width of 100 needs a height of 55, which is half of the width plus its stroke of 10.
        // The base below sets aside another 22 when there is a label.
        const double w = 1.5 * chartDiameter(e, c, in.fit);
        const double frac = fraction(e, c);
        const QString id = moveId(in, "fraction");
        const auto move = CustomMotion::values(movesOf(c, in), id, {frac});
        // Its label is kept beside the value: a drawing made anew reads both.
        if (movesOf(c, in))
            c.moves->part<CustomValueMotion>(id)->setLabel(label);
        // The needle sweeps along the arc to a new value.
        v = grow(QSizeF(w, 0.55 * w + (label.isEmpty() ? 0 : 0.22 * w)),
                 [frac, fill = tints(e, c), track, ink = c.theme.textPrimary.toQColor(), w, label, move, id](double f) {
                     return CustomMotion::drawn(move, id, {frac}, [=](const QList<double>& now) {
                         return CustomFigures::halfGauge(now.value(0), fill, track, ink, w * f, move ? move->label() : label);
                     });
                 });
        break;
    }
    case CustomElementType::steps: {
        const double top = M::sane(e.max, 1e6).value_or(5);
        const auto n = CustomTokens::number(e.path, e.text, c.values);
        // Held to a million either way, so that rounding to a 64-bit integer below stays in range;
        // a missing number fills no dots.
        const double filled = n && std::isfinite(*n) ? std::clamp(*n, -1e6, 1e6) : 0;
        QColor rest = c.theme.textSecondary.toQColor();
        rest.setAlphaF(0.2f);
        const qint64 total = qint64(std::round(top));
        const double dot = std::max(size * 0.9, 5.0);
        // This count, the factor 0.6 above ten and the gap of 0.45 repeat what
        // `CustomFigures::steps` draws. Change them together, or the base no longer fits the row:
        // five dots of 10 take 50 + 4 × 4.5 = 68.
        const double shown = double(std::clamp<qint64>(total, 1, 20));
        const double k = total > 10 ? 0.6 : 1;
        v = grow(QSizeF(k * dot * shown + 0.45 * dot * (shown - 1), dot),
                 [total, filled = qint64(std::round(filled)), ink = palette(e, c).first(), rest, dot](double f) {
                     return CustomFigures::steps(total, filled, ink, rest, dot * std::min(f, 1.8));
                 });
        break;
    }
    // The zone name is used as written, without filling tokens, and an unknown name falls back to
    // the system's zone. The hands show the moment held in the context's values, so they move on
    // when the element is drawn with new values.
    case CustomElementType::clock: {
        const QTimeZone zone = e.text ? CustomFigures::zoneNamed(*e.text).value_or(QTimeZone::systemTimeZone())
                                      : QTimeZone::systemTimeZone();
        const double d = 1.2 * chartDiameter(e, c, in.fit);
        v = grow(QSizeF(d, d), [now = c.values.now, zone, d, tint = palette(e, c).first(), ink = c.theme.textPrimary.toQColor()](double f) {
            return CustomFigures::clockFace(now, zone, d * f, tint, ink);
        });
        break;
    }
    case CustomElementType::calendar:
        // Calendar and week strip don't go through `grow`; their cells follow the text size alone,
        // 13.8 for the month and 18 for the week at size 12.
        v = CustomFigures::monthGrid(c.values.now, std::max(size * 1.15, 9.0), palette(e, c).first(),
                                     c.theme.textPrimary.toQColor(), CustomFigures::firstWeekday());
        break;
    case CustomElementType::week:
        v = CustomFigures::weekStrip(c.values.now, std::max(size * 1.5, 12.0), palette(e, c).first(),
                                     c.theme.textPrimary.toQColor(), CustomFigures::firstWeekday());
        break;
    case CustomElementType::bar: {
        const double frac = fraction(e, c);
        const QString id = moveId(in, "fraction");
        const auto move = CustomMotion::values(movesOf(c, in), id, {frac});
        v = CustomMotion::drawn(move, id, {frac}, [ink, track](const QList<double>& now) {
                return Canvas([frac = now.value(0), ink, track](QPainter& p, const QRectF& r) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(Qt::NoPen);
                    const double rad = r.height() / 2;
                    p.setBrush(track);
                    p.drawRoundedRect(r, rad, rad);
                    p.setBrush(ink);
                    // The filled part is never narrower than the bar is high, so its round ends
                    // keep their form: at 0 a bar 6 high still shows a dot 6 wide.
                    p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * frac), r.height()), rad, rad);
                });
            }).frame({.height = std::max(size * 0.5, 4.0), .maxWidth = kInfinity});
        break;
    }
    case CustomElementType::button: v = CustomControls::button(e, c, in.fit); break;
    case CustomElementType::counter: v = CustomControls::counter(e, c, in.fit, in.widthShare); break;
    case CustomElementType::checklist: v = CustomControls::checklist(e, c, in.fit); break;
    case CustomElementType::choice: v = CustomControls::choice(e, c, in.fit); break;
    case CustomElementType::timer: v = CustomControls::timer(e, c, in.fit); break;
    case CustomElementType::sparkline: {
        // Its history is kept, never glides: a new value draws the line anew in its place.
        const QString id = moveId(in, "history");
        v = CustomMotion::drawn(CustomMotion::kept(movesOf(c, in), id, in.history), id, in.history,
                                [color = ink == c.theme.textPrimary.toQColor() ? c.accent : ink,
                                 height = std::max(size * 0.9, 10.0)](const QList<double>& now) {
                                    return CustomFigures::sparkline(now, color, height);
                                });
        break;
    }
    case CustomElementType::curve:
    case CustomElementType::heatmap:
    case CustomElementType::bars: {
        // The numbers of its list, else its own items, else its history.
        const int limit = e.type == CustomElementType::heatmap ? 182 : 24;
        // The limits equal the counts that the figures keep, so no more numbers are gathered than
        // are drawn.
        QList<double> series = CustomCollections::series(e, c.values, limit);
        if (series.isEmpty())
            series = itemNumbers(e, c);
        if (series.isEmpty())
            series = in.history;
        const QColor lineInk = ink == c.theme.textPrimary.toQColor() ? c.accent : ink;
        // Missing bounds stay empty here, unlike in `fraction`, so the figure can take its range
        // from the data.
        const auto lo = M::sane(e.min, 1e12), hi = M::sane(e.max, 1e12);
        if (e.type == CustomElementType::curve)
            v = CustomFigures::curve(series, lo, hi, lineInk, c.theme.textSecondary.toQColor(), size);
        else if (e.type == CustomElementType::heatmap)
            v = CustomFigures::heatmap(series, lo, hi, palette(e, c).first(), size);
        else
            v = CustomFigures::bars(series, lo, hi, e.colors && !e.colors->isEmpty() ? palette(e, c) : QList<QColor>{lineInk},
                                    std::max(size * 1.8, 18.0));
        break;
    }
    default: {
        // Kinds without a drawing of their own show their value or text.
        CustomElement plain = e;
        // Retyped on a copy, as the element is const, so that `styledText` treats it like a value
        // element.
        plain.type = CustomElementType::value;
        v = styledText(formattedValue(plain, c), plain, c, in);
        break;
    }
    }
    // Any other element with an action is one button on a live tile; lists and the controls take their own clicks.
    const bool ownClicks = e.type == CustomElementType::list || e.type == CustomElementType::button
        || e.type == CustomElementType::counter || e.type == CustomElementType::checklist
        || e.type == CustomElementType::choice || e.type == CustomElementType::timer;
    // A demo tile, or a context without a tap registry or stores, draws the same picture but
    // registers no click.
    if (e.action && !ownClicks && !c.demo && c.taps && c.stores) {
        CustomTaps::Tap tap;
        tap.tooltip = CustomAction::title(e.action->type);
        tap.label = tap.tooltip;
        const CustomActionRunner::Services services{c.stores, c.runtime};
        // The click comes long after this call, so action, values and definition are captured by
        // value. The services carry the stores' pointer, which must still be valid at that time.
        tap.action = [action = *e.action, values = c.values, definition = c.definition, services] {
            CustomActionRunner::run(action, values, definition, services);
        };
        // The id returned by the registry becomes the view's id; that ties the drawn area to the
        // tap.
        v = v.id(c.taps->add(e.id.toString(QUuid::WithoutBraces) + QStringLiteral(".tap"), std::move(tap)));
    }
    // The floor of 0.2 keeps an element visible: 0.05 is drawn at 0.2. A missing value means fully
    // opaque.
    const double opacity = std::clamp(M::sane(e.opacity).value_or(1.0), 0.2, 1.0);
    return opacity < 1 ? v.opacity(opacity) : v;
}

} // namespace qv::CustomElementView
