/*
 * Shows the glass looks as cards in columns, each painting a small sample over a wallpaper, and
 * passes clicks on to callbacks. The grid builds its cards once; after that it only places them,
 * hands them state and works out its height from their size hint. A click does not move the mark:
 * the owner has to call setSelected for that. Cards store the state they are given and read it
 * when they paint. A card with a liquid look also has a background object that prepares the glass
 * picture before the tile is drawn.
 */
#include "ui/appearance/GlassLookGrid.h"

#include "host/GlassTileModifier.h"
#include "host/LiquidGlassTileBackground.h"
#include "host/WidgetWallpaper.h"
#include "kit/SymbolLibrary.h"
#include "look/Metrics.h"
#include "look/PreviewWallpaper.h"
#include "ui/appearance/AppearanceModel.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace qv {

namespace {
constexpr int kCardPadding = 5;
constexpr int kGap = 8;
constexpr double kTitleHeight = 18;
constexpr double kSampleHeight = 37;

// The painted wallpaper of a swatch size, kept while the size stays.
const QImage& swatchWallpaper(const QSizeF& size, double dpr)
{
    // One picture is shared by all cards and holds only the last size asked for. A swatch of 102
    // by 54 points at a ratio of 2 needs 204 by 108 pixels. A call with another size or ratio
    // replaces the content, so draw from the returned reference before calling again.
    static QImage picture;
    const QSize pixels = (size * dpr).toSize();
    if (picture.size() != pixels || picture.devicePixelRatio() != dpr) {
        // An empty size still gives an image of one pixel, because a QPainter cannot begin on a
        // null image.
        picture = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        // A new QImage of a given size has uninitialised pixels, so it is cleared before anything
        // is blended onto it.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(p, size);
    }
    return picture;
}

struct SampleGlass {
    double strength;
    bool clear;
    GlassTint tint;
};

SampleGlass sampleGlass(GlassLook look)
{
    switch (look) {
    case GlassLook::solidDark: return {1.0, false, GlassTint::dark};
    case GlassLook::solidLight: return {1.0, false, GlassTint::light};
    case GlassLook::clear: return {0.5, true, GlassTint::dark};
    case GlassLook::liquid: return {0.5, false, GlassTint::light};
    case GlassLook::liquidDark: return {0.5, false, GlassTint::dark};
    // Frosted leaves the switch for the return below, whose values equal those of liquidDark. The
    // liquid flag is not part of this table; paintSample takes it from GlassLooks::isLiquid.
    case GlassLook::frosted: break;
    }
    return {0.5, false, GlassTint::dark};
}
} // namespace

GlassLookCard::GlassLookCard(std::optional<GlassLook> look, const QString& title, const Theme& chrome, bool snapshot,
                             QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
    , m_title(title)
    , m_chrome(chrome)
    , m_snapshot(snapshot)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("lookCard_") + (look ? GlassLooks::rawValue(*look) : QStringLiteral("default")));
    setAccessibleName(title);
    accessible::install();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Liquid samples cut their piece of the swatch's wallpaper by their place in it.
    setProperty("qvCoordinateSpace", QString::fromLatin1(space));
    if (look && GlassLooks::isLiquid(*look)) {
        // The card is the parent, so Qt deletes the background with it. For other looks the
        // pointer stays null, which paintSample checks. Its changed signal repaints the card.
        m_liquid = new LiquidGlassTileBackground(this);
        connect(m_liquid, &LiquidGlassTileBackground::changed, this, qOverload<>(&QWidget::update));
    }
}

GlassLookCard::~GlassLookCard() = default;

void GlassLookCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // The field is set before the notice goes out, because accessibleChosen answers from it.
    m_selected = selected;
    accessible::chosenChanged(this);
    update();
}

void GlassLookCard::setHeld(bool held)
{
    // Nothing is repainted here; the next paint passes the flag to liquidSource.
    m_held = held;
}

void GlassLookCard::setReduceTransparency(bool reduce)
{
    if (reduce == m_reduceTransparency)
        return;
    m_reduceTransparency = reduce;
    update();
}

QRectF GlassLookCard::swatchRect() const
{
    // A card 112 points wide has a swatch of 112 - 10 = 102 by 54 points, starting at (5, 5).
    return {double(kCardPadding), double(kCardPadding), width() - 2.0 * kCardPadding, swatchHeight};
}

QRectF GlassLookCard::sampleRect() const
{
    const QRectF swatch = swatchRect();
    const double w = AppearanceModel::sampleTileWidth(swatch.width());
    // Centred both ways. The swatch runs from 5 to 59 vertically, so its centre is at 32 and the
    // sample starts at 32 - 18.5 = 13.5.
    return {swatch.center().x() - w / 2, swatch.center().y() - kSampleHeight / 2, w, kSampleHeight};
}

QSize GlassLookCard::sizeHint() const
{
    // Measured in the bolder font of a selected title, so selecting a card does not change its
    // height. If the font needs no more than 18 points, the sum is 10 + 54 + 5 + 18 = 87. The
    // title's text plays no part, which lets the grid use the first card's hint for every card.
    const QFontMetricsF metrics(UI::font(12, QFont::DemiBold));
    const double title = std::max(kTitleHeight, metrics.height());
    return {112, int(std::ceil(2 * kCardPadding + swatchHeight + 5 + title))};
}

void GlassLookCard::paintSample(QPainter& p, const QRectF& swatch)
{
    if (!m_look) {
        SymbolLibrary::instance().draw(p, QStringLiteral("gearshape.fill"),
                                       QRectF(swatch.center() - QPointF(11, 11), QSizeF(22, 22)), Qt::white);
        return;
    }
    const GlassLook look = *m_look;
    const SampleGlass g = sampleGlass(look);
    GlassTileModifier m;
    // The theme and the dark flag are fixed and not taken from the card's chrome, so a change of
    // the window's chrome does not restyle the sample.
    m.theme = Theme::midnight();
    m.strength = g.strength;
    m.clear = look == GlassLook::clear;
    m.tint = g.tint;
    m.liquid = GlassLooks::isLiquid(look);
    m.contentShadow = true;
    m.corner = Metrics::defaultTileCornerRadius;
    m.outlineWidth = 0;
    m.dark = true;
    m.reduceTransparency = m_reduceTransparency;
    const QRectF tile = sampleRect();
    const double dpr = devicePixelRatioF();
    // Declared outside the block below because the lambda captures image and placement by
    // reference and runs later, inside paintUnderlay. For looks without liquid glass the function
    // stays empty.
    GlassTileModifier::LiquidPainter liquid;
    LiquidGlassTileBackground::Placement placement;
    QImage image;
    if (m.liquid && m_liquid) {
        LiquidGlassParams params;
        params.size = tile.size();
        params.cornerRadius = m.corner;
        params.frost = 0;
        params.lightGlass = m.lightGlass();
        // The space is the swatch: the sample's place in it, in the swatch's own points.
        const auto source = WidgetWallpaper::liquidSource(swatch.size(), QString::fromLatin1(space), m_held);
        // The sample is measured from the card's corner, the wallpaper from the swatch's. Taking
        // off the swatch's corner turns a top of 13.5 into 8.5.
        placement = LiquidGlassTileBackground::place(source, this, tile.translated(-swatch.topLeft()), params, m_snapshot);
        image = m_liquid->prepare(placement);
        liquid = [&](QPainter& painter, const QRectF& rect) {
            m_liquid->paintPrepared(painter, rect, image, placement.synchronous);
        };
    }
    // The digits go between the two calls, so that they lie on the glass and under whatever the
    // overlay paints.
    m.paintUnderlay(p, tile, dpr, liquid);
    p.setPen(look == GlassLook::solidLight ? Qt::black : Qt::white);
    p.setFont(UI::roundedFont(17));
    p.drawText(tile, Qt::AlignCenter, QStringLiteral("9:41"));
    m.paintOverlay(p, tile, dpr);
}

void GlassLookCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF card = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, 10, 10);
    p.fillPath(shape, m_selected ? UI::color(m_chrome.accent, 0.08) : UI::color(m_chrome.textPrimary, 0.035));

    const QRectF swatch = swatchRect();
    QPainterPath clip;
    clip.addRoundedRect(swatch, 7, 7);
    // The rounded clip has to end with the swatch; without the restore it would cut off the title
    // and the outline painted afterwards.
    p.save();
    p.setClipPath(clip);
    p.drawImage(swatch.topLeft(), swatchWallpaper(swatch.size(), devicePixelRatioF()));
    paintSample(p, swatch);
    p.restore();

    // In a card 87 points high the title starts at 64 and gets 87 - 59 - 5 - 5 = 18 points, the
    // height sizeHint reserves for it.
    const QRectF title(kCardPadding, swatch.bottom() + 5, width() - 2.0 * kCardPadding,
                       height() - swatch.bottom() - 5 - kCardPadding);
    p.setPen(UI::color(m_chrome.textPrimary));
    p.setFont(UI::font(12, m_selected ? QFont::DemiBold : QFont::Normal));
    p.drawText(title, Qt::AlignCenter | Qt::TextWordWrap, m_title);

    if (m_selected) {
        p.setPen(QPen(UI::color(m_chrome.accent), 2));
        p.setBrush(Qt::NoBrush);
        // A stroke lies half on each side of its path. Moving the path in by half the pen width
        // keeps it inside the card, and the radius shrinks by the same amount, 10 - 1 = 9. The
        // thin outline below does this with 0.25.
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 9, 9);
    } else {
        p.setPen(QPen(UI::color(m_chrome.separator), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 9.75, 9.75);
    }
}

GlassLookGrid::GlassLookGrid(std::optional<GlassLook> selected, const std::optional<QString>& defaultTitle,
                             std::function<void()> onDefault, std::function<void(GlassLook)> onSelect,
                             const Theme& chrome, bool snapshot, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("glassLookGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The default card goes first and carries no look. The callbacks are copied into the lambdas,
    // and either may be empty.
    if (defaultTitle) {
        auto* card = new GlassLookCard(std::nullopt, *defaultTitle, chrome, snapshot, this);
        connect(card, &QAbstractButton::clicked, this, [onDefault] {
            if (onDefault)
                onDefault();
        });
        m_cards << card;
    }
    for (GlassLook look : GlassLooks::all()) {
        auto* card = new GlassLookCard(look, GlassLooks::title(look), chrome, snapshot, this);
        connect(card, &QAbstractButton::clicked, this, [onSelect, look] {
            if (onSelect)
                onSelect(look);
        });
        m_cards << card;
    }
    setSelected(selected);
}

void GlassLookGrid::setSelected(std::optional<GlassLook> look)
{
    m_selected = look;
    // This compares optionals: an empty look marks the default card if there is one, and otherwise
    // clears every mark.
    for (GlassLookCard* card : m_cards)
        card->setSelected(card->look() == look);
}

void GlassLookGrid::setHeld(bool held)
{
    for (GlassLookCard* card : m_cards)
        card->setHeld(held);
}

void GlassLookGrid::setReduceTransparency(bool reduce)
{
    for (GlassLookCard* card : m_cards)
        card->setReduceTransparency(reduce);
}

int GlassLookGrid::columns() const { return AppearanceModel::lookColumns(width()); }

int GlassLookGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    const int cols = AppearanceModel::lookColumns(width);
    // Rounds up: seven cards in three columns give (7 + 2) / 3 = 3 rows, and with cards 87 points
    // high 3 * 87 + 2 * 8 = 277 points. The column count is a divisor, so it must be at least 1.
    // The same model function serves place, so the rows fit this height.
    const int rows = int((m_cards.size() + cols - 1) / cols);
    const int card = m_cards.first()->sizeHint().height();
    return rows * card + (rows - 1) * kGap;
}

QSize GlassLookGrid::sizeHint() const { return {3 * 112 + 2 * kGap, heightForWidth(3 * 112 + 2 * kGap)}; }

QSize GlassLookGrid::minimumSizeHint() const
{
    // The height of its widest form (one row): the layout takes the real
    // height from heightForWidth, and a minimum taken at the narrowest width
    // (six rows) would hold the page taller than its content, leaving bands
    // of nothing between its sections.
    const int wide = int(m_cards.size()) * 112 + int(m_cards.size() - 1) * kGap;
    return {112, heightForWidth(std::max(wide, 112))};
}

void GlassLookGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void GlassLookGrid::place()
{
    const int cols = columns();
    const double w = (width() - (cols - 1) * double(kGap)) / cols;
    const int h = m_cards.isEmpty() ? 0 : m_cards.first()->sizeHint().height();
    for (int i = 0; i < m_cards.size(); ++i) {
        const int r = i / cols, c = i % cols;
        // Both edges are rounded from the exact position, so rounding errors do not add up. At a
        // width of 360 with three columns w is 114.67; the cards span 0 to 115, 123 to 237 and 245
        // to 360. They may differ by a point in width, but the last one ends at the grid's edge.
        const int x = int(std::lround(c * (w + kGap)));
        const int x2 = int(std::lround(c * (w + kGap) + w));
        m_cards[i]->setGeometry(x, r * (h + kGap), x2 - x, h);
    }
}

} // namespace qv
