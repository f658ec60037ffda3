/*
 * Draws the browse page and the add-widgets gallery, both made of cards around a
 * GalleryCardPreview, which creates its tile on first paint in a hidden holder and draws the
 * tile's picture scaled over a wallpaper. WidgetGalleryPane keeps its search field and replaces
 * the whole body below it when the query, a chip, the layout or the favorites change, so chips,
 * stars and browse cards hold their state as fixed members. WidgetGalleryView builds its cards
 * once and on a layout change updates their add buttons in place.
 */
#include "ui/gallery/WidgetGalleryViews.h"

#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "model/GalleryFavorites.h"
#include "model/GridStore.h"
#include "model/WidgetDefinition.h"
#include "settings/LocalizedStringCache.h"
#include "time/SnapshotClock.h"
#include "ui/kit/AdaptiveGridLayout.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/PictureOnlyHolder.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

void drawSymbol(QPainter& p, const QString& name, const QPointF& centre, double points, const QColor& color)
{
    const double side = points * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, name, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), color);
}

// Text elided to the room it has, on one line.
void drawLine(QPainter& p, const QRectF& room, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(room, int(align), QFontMetricsF(font).elidedText(text, Qt::ElideRight, room.width()));
}

// A filter chip: a capsule, accent-filled while active.
class GalleryChip : public QAbstractButton {
public:
    GalleryChip(const QString& title, const QString& symbol, bool active, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent), m_symbol(symbol), m_active(active), m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {92, 24}; }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a point in on each side, so the 1-point outline lies inside the widget and is not
        // cut at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = r.height() / 2;
        p.setPen(m_active ? Qt::NoPen : QPen(UI::color(m_chrome.textSecondary, 0.22), 1));
        p.setBrush(m_active ? UI::color(m_chrome.accent) : UI::color(m_chrome.textSecondary, 0.16));
        p.drawRoundedRect(r, radius, radius);
        const QColor ink = m_active ? QColor(Qt::white) : UI::color(m_chrome.textPrimary);
        const double symbolSide = 10 * SymbolLibrary::kBoxPerPoint;
        const double room = std::max(0.0, width() - 12.0 - symbolSide - 4);
        // One line, shrinking to 0.85 of its size before it is cut.
        QFont font = UI::font(11.5, m_active ? QFont::DemiBold : QFont::Medium);
        const double natural = QFontMetricsF(font).horizontalAdvance(text());
        // With 60 wanted and 54 free the font shrinks by 0.9 and the text fits; with 40 free the
        // ratio 0.67 is held at 0.85 and drawLine() elides what is left over.
        if (natural > room && natural > 0)
            font.setPointSizeF(font.pointSizeF() * std::max(0.85, room / natural));
        const double textWidth = std::min(QFontMetricsF(font).horizontalAdvance(text()), room);
        const double total = symbolSide + 4 + textWidth;
        const double x = (width() - total) / 2;
        drawSymbol(p, m_symbol, QPointF(x + symbolSide / 2, height() / 2.0), 10, ink);
        drawLine(p, QRectF(x + symbolSide + 4, 0, textWidth, height()), text(), font, ink);
    }

private:
    QString m_symbol;
    bool m_active;
    Theme m_chrome;
};

// The star over a browse card's preview.
class StarButton : public QAbstractButton {
public:
    StarButton(bool favorite, QWidget* parent) : QAbstractButton(parent), m_favorite(favorite)
    {
        setFixedSize(32, 32); // 22 points and 5 of padding
        setToolTip(favorite ? LocalizedStringCache::string(QStringLiteral("gallery.unstar"), QStringLiteral("Remove from favorites"))
                            : LocalizedStringCache::string(QStringLiteral("gallery.star"), QStringLiteral("Add to favorites")));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(5, 5, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, m_favorite ? 0.45f : 0.32f));
        p.drawEllipse(circle);
        drawSymbol(p, m_favorite ? QStringLiteral("star.fill") : QStringLiteral("star"), circle.center(), 11,
                   m_favorite ? QColor::fromRgbF(1, 0.8f, 0.28f) : QColor::fromRgbF(1, 1, 1, 0.85f));
    }

private:
    bool m_favorite;
};

// The 1-point border over a card, above its preview.
class CardBorder : public QWidget {
public:
    CardBorder(const QColor& color, double radius, QWidget* parent) : QWidget(parent), m_color(color), m_radius(radius)
    {
        // The border covers the whole card, so without this it would take the clicks meant for the
        // star and the card below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_color;
    double m_radius;
};

constexpr double kBrowsePreviewHeight = 100;
constexpr double kBrowseNameRow = 29;
constexpr double kBrowseRadius = 11;

// A browse card: the scaled preview with its star, then the name and the placed dot.
class BrowseCard : public QAbstractButton {
public:
    BrowseCard(const QString& kind, bool placed, bool favorite, const GalleryEnvironment& env, QWidget* parent)
        : QAbstractButton(parent), m_placed(placed), m_chrome(env.chrome)
    {
        setObjectName(QStringLiteral("galleryCard_") + kind);
        const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
        // A kind the registry does not know still gets a card, named by the kind itself, with bare
        // wallpaper in place of a tile.
        m_name = definition ? definition->metadata.displayName : kind;
        setAccessibleName(m_name);
        setCursor(Qt::PointingHandCursor);
        QWidget* area;
        if (definition) {
            const WidgetSize size = WidgetGalleryPaneModel::previewSize(definition->metadata);
            const auto geometry = WidgetGalleryPaneModel::previewGeometry(size);
            WidgetInstance instance = galleryPreviewInstance(kind, size);
            m_preview = new GalleryCardPreview(instance, geometry.scale, env.tiles, kBrowseRadius, this);
            m_preview->setTopCornersOnly(true);
            m_preview->setProperty("qvPreviewNatural", geometry.natural);
            area = m_preview;
        } else {
            // The scale of 0 makes ensureHost() return early, so no tile is created for this
            // preview.
            auto* plain = new GalleryCardPreview(WidgetInstance(), 0, env.tiles, kBrowseRadius, this);
            plain->setTopCornersOnly(true);
            area = plain;
        }
        // Clicks on the preview go through to the card, which opens the widget; the star is a
        // button of its own above it.
        area->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_area = area;
        // Created after the preview, since later siblings lie on top of earlier ones.
        m_star = new StarButton(favorite, this);
        m_star->setObjectName(QStringLiteral("galleryStar"));
        m_border = new CardBorder(placed ? UI::color(env.chrome.accent, 0.5) : UI::color(env.chrome.separator),
                                  kBrowseRadius, this);
    }
    QAbstractButton* star() const { return m_star; }
    QSize sizeHint() const override { return {132, int(kBrowsePreviewHeight + kBrowseNameRow)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_area->setGeometry(0, 0, width(), int(kBrowsePreviewHeight));
        m_star->move(width() - m_star->width(), 0);
        m_border->setGeometry(rect());
        m_border->raise();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(UI::color(m_chrome.surfaceElevated));
        p.drawRoundedRect(QRectF(rect()), kBrowseRadius, kBrowseRadius);
        const QRectF row(9, kBrowsePreviewHeight, width() - 18, kBrowseNameRow);
        // The dot takes 5 points and 2 of gap from the name: in a card 132 wide the row is 114 and
        // a placed kind's name gets at most 107.
        const double dot = m_placed ? 5 + 2 : 0;
        const QFont font = UI::font(11.5, QFont::Medium);
        const double nameWidth = std::min(QFontMetricsF(font).horizontalAdvance(m_name), row.width() - dot);
        // The extra point keeps a name that just fits from being elided by rounding.
        drawLine(p, QRectF(row.x(), row.y(), nameWidth + 1, row.height()), m_name, font, UI::color(m_chrome.textPrimary));
        if (m_placed) {
            p.setBrush(UI::color(m_chrome.accent));
            p.drawEllipse(QRectF(row.right() - 5, row.center().y() - 2.5, 5, 5));
        }
    }

private:
    bool m_placed;
    Theme m_chrome;
    QString m_name;
    QWidget* m_area = nullptr;
    GalleryCardPreview* m_preview = nullptr;
    StarButton* m_star = nullptr;
    CardBorder* m_border = nullptr;
};

// A grid of cards or chips whose height follows its width.
class GridBox : public QWidget {
public:
    GridBox(double minimum, double spacing, double rowSpacing, QWidget* parent = nullptr) : QWidget(parent)
    {
        m_layout = new AdaptiveGridLayout(minimum, spacing, rowSpacing, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    AdaptiveGridLayout* grid() const { return m_layout; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_layout->heightForWidth(width); }

private:
    AdaptiveGridLayout* m_layout;
};

QString chipText(const char* key, const char* fallback)
{
    return LocalizedStringCache::string(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

} // namespace

// ---- the preview area

GalleryCardPreview::GalleryCardPreview(const WidgetInstance& instance, double scale, const ViewEnvironment& tiles,
                                       double radius, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_scale(scale), m_tiles(tiles), m_radius(radius)
{
    setProperty("qvCoordinateSpace", QString::fromLatin1(space));
}

GalleryCardPreview::~GalleryCardPreview() = default;

// Null until the first paint has called ensureHost(), and after it when there is no tile to show.
WidgetHostView* GalleryCardPreview::host() const { return m_host; }

void GalleryCardPreview::ensureHost()
{
    // Called at each paint but builds the host once. An empty kind, a scale of 0 or a width of 0
    // builds nothing; the scale is also a divisor below.
    if (m_host || m_instance.kind.isEmpty() || m_scale <= 0 || width() <= 0)
        return;
    // The holder has no parent and is owned by this preview; the host is its child and is deleted
    // with it.
    m_holder = std::make_unique<QWidget>();
    // The holder can be shown, and its children count as visible, without a window appearing.
    m_holder->setAttribute(Qt::WA_DontShowOnScreen);
    m_holder->setProperty("qvCoordinateSpace", QString::fromLatin1(space));
    UI::paintOnlyThroughPictures(m_holder.get());
    // The holder is the area in the tile's own points.
    const QSizeF room(width() / m_scale, height() / m_scale);
    // Rounded up so the holder is not smaller than the area: a height of 100 at a scale of 88 /
    // 204 is a room of 231.8 and a holder of 232.
    m_holder->resize(int(std::ceil(room.width())), int(std::ceil(room.height())));
    // Changed on a copy: the tile is told to show demo content, to fetch no live data and not to
    // act as a live surface, while m_tiles stays as given.
    ViewEnvironment env = m_tiles;
    env.showsDemoContent = true;
    env.isLiveSurface = false;
    env.fetchesLiveData = false;
    env.interactionDemo = false;
    // The wallpaper source is made for this preview's size, and its scale is multiplied by the
    // tile's, since the tile is laid out in its own points and shown at m_scale. Without a source
    // the backdrop of m_tiles stays.
    if (auto source = WidgetWallpaper::liquidSource(QSizeF(size()), QString::fromLatin1(space), false)) {
        source->scale *= m_scale;
        env.liquidBackdrop = source;
    }
    m_host = new WidgetHostView(m_instance, false, env, m_holder.get());
    m_host->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize tile = m_host->sizeHint().isValid() ? m_host->sizeHint() : m_instance.pixelSize().toSize();
    // Centred in the room: a tile 204 by 204 in 306 by 231.8 sits at 51, 14. A tile larger than
    // the room gets a negative position and is cut evenly at both sides by the clip.
    m_host->setGeometry(QRect(QPoint(int(std::lround((room.width() - tile.width()) / 2)),
                                     int(std::lround((room.height() - tile.height()) / 2))),
                              tile));
    m_holder->show();
    m_host->show();
}

void GalleryCardPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With a radius of 11 and a height of 100 the clip is 111 high, so its lower corners fall
    // below the widget and the bottom edge stays straight.
    if (m_radius > 0) {
        QPainterPath clip;
        // Rounded at the top only: the card's name row continues below.
        clip.addRoundedRect(QRectF(0, 0, width(), height() + (m_topOnly ? m_radius : 0)), m_radius, m_radius);
        p.setClipPath(clip);
    } else {
        p.setClipRect(rect());
    }
    PreviewWallpaper::paint(p, QSizeF(size()));
    // The tile is created here and not in the constructor, so the preview's size is known by then
    // and a card that is not painted costs no tile.
    ensureHost();
    if (!m_host)
        return;
    // The picture is asked for at the scale it is shown in; while it is null the wallpaper stands
    // alone.
    const QImage tile = m_host->pictureFor(p, m_scale);
    if (tile.isNull())
        return;
    // Turns the tile's points back into the preview's: 204 at a scale of 88 / 204 is shown 88
    // wide, and its position 51 becomes 22, the same margin on both sides of a width of 132.
    const QSizeF shown = QSizeF(m_host->size()) * m_scale;
    const QPointF origin(m_host->x() * m_scale, m_host->y() * m_scale);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(origin, shown), tile);
}

// ---- the browse page

WidgetGalleryPane::WidgetGalleryPane(const GalleryEnvironment& environment, std::function<void(const QString&)> onOpen,
                                     QWidget* parent)
    : QWidget(parent), m_env(environment), m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("widgetGalleryPane"));
    m_page = new QVBoxLayout(this);
    m_page->setContentsMargins(24, 24, 24, 24);
    m_page->setSpacing(26);
    m_page->addWidget(new PaneTitle(WidgetGalleryPaneModel::titleText(), WidgetGalleryPaneModel::countText(), m_env.chrome));

    auto* field = new QWidget(this);
    field->setObjectName(QStringLiteral("gallerySearch"));
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(7);
    auto* glass = new QLabel(field);
    glass->setPixmap([&] {
        // Twice the pixels with a ratio of 2 keeps the glass sharp on dense screens, while it is
        // still drawn in a 15 by 15 space whose middle is 7.5.
        QPixmap pm(QSize(15, 15) * 2);
        pm.setDevicePixelRatio(2);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        drawSymbol(p, QStringLiteral("magnifyingglass"), QPointF(7.5, 7.5), 12, UI::color(m_env.chrome.textSecondary));
        return pm;
    }());
    row->addWidget(glass);
    m_search = new QLineEdit(field);
    m_search->setFrame(false);
    // The same limit as in setQuery(), so the field does not show more text than the model
    // searches for.
    m_search->setMaxLength(WidgetGalleryPaneModel::maxQueryLength);
    m_search->setPlaceholderText(LocalizedStringCache::string(QStringLiteral("gallery.search"), QStringLiteral("Search widgets")));
    m_search->setFont(UI::Text::row());
    m_search->setClearButtonEnabled(true);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                                .arg(UI::color(m_env.chrome.textPrimary).name(QColor::HexArgb)));
    row->addWidget(m_search, 1);
    field->setAutoFillBackground(false);
    field->setAttribute(Qt::WA_StyledBackground);
    const QColor ground = UI::color(m_env.chrome.textSecondary, 0.12);
    // Selected by object name, so the ground does not spread to the label and the line edit inside
    // the field.
    field->setStyleSheet(QStringLiteral("#gallerySearch { background: rgba(%1,%2,%3,%4); border-radius: 8px; }")
                             .arg(ground.red()).arg(ground.green()).arg(ground.blue()).arg(ground.alphaF()));
    m_page->addWidget(field);
    // The field lies outside m_body, so the rebuild at each keystroke leaves the text, the cursor
    // and the focus alone.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setQuery(text);
        rebuild();
    });

    // An empty widget holds the place above the stretch: rebuild() replaces the one m_body points
    // to, so there must be one before the first call.
    m_body = new QWidget(this);
    m_page->addWidget(m_body);
    m_page->addStretch(1);
    if (m_env.grid)
        connect(m_env.grid, &GridStore::layoutChanged, this, &WidgetGalleryPane::rebuild);
    connect(&favorites(), &GalleryFavorites::kindsChanged, this, &WidgetGalleryPane::rebuild);
    rebuild();
}

GalleryFavorites& WidgetGalleryPane::favorites() const
{
    // The environment's own favorites win over the shared ones. The constructor connects to
    // whichever is returned, so the choice has to stay the same for the page's life.
    return m_env.favorites ? *m_env.favorites : GalleryFavorites::shared();
}

// Builds a whole new body from the model, the layout and the favorites, then swaps it for the old
// one. The placed kinds are read once, so chips, results and cards agree within one pass.
void WidgetGalleryPane::rebuild()
{
    const QStringList placed =
        m_env.grid ? WidgetGalleryPaneModel::placed(m_env.grid->layout().instances) : QStringList();
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("galleryBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(26);
    column->addWidget(chips(placed));
    switch (m_model.content(placed, favorites().kinds())) {
    case WidgetGalleryPaneModel::Content::message: {
        auto* message = UI::label(WidgetGalleryPaneModel::messageText(m_model.query()), UI::Text::row(),
                                  UI::ink(m_env.chrome, &Theme::textSecondary), body);
        message->setObjectName(QStringLiteral("galleryMessage"));
        // The message contains the typed query; as plain text it is shown as typed, with no markup
        // read from it.
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setContentsMargins(0, 26, 0, 26);
        column->addWidget(message);
        break;
    }
    case WidgetGalleryPaneModel::Content::sections:
        for (const auto& section : WidgetGalleryPaneModel::browsingSections(favorites().existing())) {
            auto* box = new QWidget(body);
            auto* stack = new QVBoxLayout(box);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(7);
            stack->addWidget(new SectionHeader(section.title, m_env.chrome, box));
            stack->addWidget(grid(section.kinds, placed));
            column->addWidget(box);
        }
        break;
    case WidgetGalleryPaneModel::Content::flat: {
        QStringList kinds;
        for (const auto& definition : m_model.results(placed, favorites().kinds()))
            kinds << definition->kind();
        column->addWidget(grid(kinds, placed));
        break;
    }
    }
    m_page->replaceWidget(m_body, body);
    // Deleted later because this can run inside a click of a chip or star that belongs to the old
    // body; deleting it at once would pull the button from under its own signal. Hiding it keeps
    // it from showing until then.
    m_body->deleteLater();
    m_body->hide();
    m_body = body;
    updateGeometry();
}

QWidget* WidgetGalleryPane::chips(const QStringList& placed)
{
    auto* box = new GridBox(92, 7, 7);
    box->setObjectName(QStringLiteral("galleryChips"));
    const auto add = [&](const QString& title, const QString& symbol, bool active, std::function<void()> action) {
        auto* chip = new GalleryChip(title, symbol, active, m_env.chrome, box);
        // The action comes first, since the rebuild reads the model it changes. It is captured by
        // value because chips() has returned by the time of the click.
        connect(chip, &QAbstractButton::clicked, this, [this, action] {
            action();
            rebuild();
        });
        box->grid()->addWidget(chip);
    };
    // Lit while nothing filters, which a typed query ends too; pressing it clears the filters and
    // leaves the query.
    add(chipText("gallery.all", "All"), QStringLiteral("square.grid.2x2"), m_model.isBrowsing(), [this] { m_model.pressAll(); });
    if (!favorites().existing().isEmpty())
        add(chipText("gallery.favorites.chip", "Favorites"), QStringLiteral("star.fill"), m_model.onlyFavorites(),
            [this] { m_model.toggleFavorites(); });
    if (!placed.isEmpty())
        add(chipText("gallery.onDesktop.chip", "On desktop"), QStringLiteral("checkmark.circle"), m_model.onlyPlaced(),
            [this] { m_model.togglePlaced(); });
    for (WidgetCategory category : WidgetCategories::allCases())
        add(WidgetCategories::title(category), WidgetCategories::symbol(category), m_model.category() == category,
            [this, category] { m_model.toggleCategory(category); });
    return box;
}

QWidget* WidgetGalleryPane::grid(const QStringList& kinds, const QStringList& placed)
{
    auto* box = new GridBox(132, 12, 12);
    for (const QString& kind : kinds)
        box->grid()->addWidget(card(kind, placed));
    return box;
}

QWidget* WidgetGalleryPane::card(const QString& kind, const QStringList& placed)
{
    // Starts without a parent and gets one when grid() adds it to the layout.
    auto* card = new BrowseCard(kind, placed.contains(kind), favorites().kinds().contains(kind), m_env, nullptr);
    connect(card, &QAbstractButton::clicked, this, [this, kind] {
        if (m_onOpen)
            m_onOpen(kind);
    });
    // The star changes the favorites and nothing else here; the page redraws through kindsChanged.
    connect(card->star(), &QAbstractButton::clicked, this, [this, kind] { favorites().toggle(kind); });
    return card;
}

int WidgetGalleryPane::heightForWidth(int width) const { return m_page->totalHeightForWidth(width); }

QSize WidgetGalleryPane::sizeHint() const
{
    // The height depends on the width, so a width has to be settled first: the current one, or 620
    // when it is 0.
    const int w = width() > 0 ? width() : 620;
    return {w, heightForWidth(w)};
}

// ---- the add-widgets gallery

namespace {

constexpr double kCardRadius = 12;

class AddButton : public QAbstractButton {
public:
    AddButton(const Theme& chrome, QWidget* parent) : QAbstractButton(parent), m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }
    void setAtLimit(bool atLimit, const QString& name)
    {
        m_atLimit = atLimit;
        // At the limit the button is disabled, and the tooltip says why.
        setEnabled(!atLimit);
        setToolTip(WidgetGalleryViewModel::addTooltip(name, atLimit));
        setAccessibleName(toolTip());
        update();
    }
    bool atLimit() const { return m_atLimit; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // drawSymbol() multiplies by kBoxPerPoint, so dividing by it here makes the box 18 points
        // wide whatever the factor is.
        drawSymbol(p, m_atLimit ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("plus.circle.fill"),
                   QRectF(rect()).center(), 18 / SymbolLibrary::kBoxPerPoint,
                   m_atLimit ? UI::color(m_chrome.textSecondary) : UI::color(m_chrome.accent));
    }

private:
    Theme m_chrome;
    bool m_atLimit = false;
};

class GalleryCard : public QWidget {
public:
    // Margin, preview, gap, name row, margin: 154 in all. resizeEvent() and paintEvent() repeat
    // these numbers, so a change here has to be made there too.
    static constexpr int height = 10 + 96 + 8 + 30 + 10;
    GalleryCard(const WidgetDefinition& definition, const GalleryEnvironment& env, QWidget* parent)
        : QWidget(parent), m_metadata(definition.metadata), m_chrome(env.chrome), m_grid(env.grid)
    {
        setObjectName(QStringLiteral("galleryCard_") + m_metadata.kind);
        const WidgetSize size = WidgetGalleryViewModel::previewSize(m_metadata);
        const WidgetInstance instance = galleryPreviewInstance(m_metadata.kind, size);
        // The whole tile, scaled into the preview's frame.
        m_preview = new GalleryCardPreview(instance, WidgetGalleryViewModel::previewScale(instance), env.tiles, kCardRadius, this);
        m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_add = new AddButton(env.chrome, this);
        m_add->setObjectName(QStringLiteral("galleryAdd"));
        connect(m_add, &QAbstractButton::clicked, this, [this] {
            // A null store makes the click do nothing. The button's own state follows through
            // refresh() when the store reports a layout change.
            if (m_grid && !m_add->atLimit())
                m_grid->addFree(m_metadata.kind);
        });
        refresh();
    }
    AddButton* add() const { return m_add; }
    void refresh()
    {
        WidgetGalleryViewModel::CardState state;
        // Without a store the count is 0. With a limit of 1, one instance on the desktop reaches
        // it and the button turns into a check mark.
        state.count = m_grid ? m_grid->instanceCount(m_metadata.kind) : 0;
        state.limit = WidgetRegistry::maxInstances(m_metadata.kind);
        m_add->setAtLimit(state.atLimit(), m_metadata.displayName);
    }
    QSize sizeHint() const override { return {172, height}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The preview keeps its size and is centred as the card widens: x is 8 at a width of 172
        // and 22 at 200.
        m_preview->setGeometry(QRect(int(std::lround((width() - 156) / 2.0)), 10, 156, 96));
        m_add->move(width() - 10 - m_add->width(), 10 + 96 + 8 + (30 - m_add->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(UI::color(m_chrome.separator), 1));
        p.setBrush(UI::color(m_chrome.surfaceElevated));
        p.drawRoundedRect(r, kCardRadius, kCardRadius);
        const double rowY = 10 + 96 + 8;
        IconBadge::Spec spec{m_metadata.symbol, BadgePalette::color(m_metadata.kind), 30, m_metadata.kind};
        IconBadge::paint(p, QRectF(10, rowY, 30, 30), spec, SnapshotClock::now());
        const double textX = 10 + 30 + 7;
        // The text ends 4 points before the add button, whose x is set by resizeEvent(): 140 - 4 -
        // 47 = 89 at a width of 172.
        const double textWidth = m_add->x() - 4 - textX;
        drawLine(p, QRectF(textX, rowY + 1, textWidth, 15), m_metadata.displayName, UI::font(11, QFont::DemiBold),
                 UI::color(m_chrome.textPrimary));
        // The span named here is that of the default size, which can differ from the size the
        // preview shows.
        drawLine(p, QRectF(textX, rowY + 16, textWidth, 12), spanHint(m_metadata.defaultSize), UI::font(9, QFont::Medium),
                 UI::color(m_chrome.textSecondary));
    }

private:
    WidgetMetadata m_metadata;
    Theme m_chrome;
    GridStore* m_grid;
    GalleryCardPreview* m_preview;
    AddButton* m_add;
};

// The cards among a grid's children (the card has no meta-object of its own).
QList<GalleryCard*> cards(const QWidget* grid)
{
    QList<GalleryCard*> out;
    for (QWidget* child : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* card = dynamic_cast<GalleryCard*>(child))
            out << card;
    return out;
}

// Draws the cards' shadows under them.
class ShadowedGrid : public GridBox {
public:
    using GridBox::GridBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The grid paints them because a card cannot draw outside its own rectangle. Children are
        // painted after their parent, so each card covers the middle of its shadow and the rim
        // stays visible.
        for (GalleryCard* child : cards(this)) {
            QPainterPath path;
            path.addRoundedRect(QRectF(child->geometry()), kCardRadius, kCardRadius);
            UI::shadow(p, path, QColor::fromRgbF(0, 0, 0, 0.1f), 6, QPointF(0, 2));
        }
    }
};

} // namespace

WidgetGalleryView::WidgetGalleryView(const GalleryEnvironment& environment, QWidget* parent)
    : QWidget(parent), m_env(environment)
{
    setObjectName(QStringLiteral("widgetGalleryView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* title = UI::label(WidgetGalleryViewModel::titleText(), UI::roundedFont(15), UI::ink(m_env.chrome, &Theme::textPrimary), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    auto* subtitle = UI::label(WidgetGalleryViewModel::subtitleText(), UI::font(10, QFont::Medium),
                               UI::ink(m_env.chrome, &Theme::textSecondary), this);
    subtitle->setTextFormat(Qt::PlainText);
    column->addWidget(subtitle);
    auto* grid = new ShadowedGrid(WidgetGalleryViewModel::minimumColumn, WidgetGalleryViewModel::columnSpacing, 14, this);
    grid->grid()->setContentsMargins(0, 4, 0, 0);
    // Each registered kind gets one card here; later layout changes go through rebuild(), which
    // adds and removes none.
    for (const WidgetDefinitionPtr& definition : WidgetRegistry::all())
        grid->grid()->addWidget(new GalleryCard(*definition, m_env, grid));
    m_grid = grid;
    column->addWidget(grid);
    column->addStretch(1);
    if (m_env.grid)
        connect(m_env.grid, &GridStore::layoutChanged, this, &WidgetGalleryView::rebuild);
}

QAbstractButton* WidgetGalleryView::addButton(const QString& kind) const
{
    // The object name set by the card is the key, so both places have to spell the prefix alike. A
    // kind without a card gives null.
    for (GalleryCard* card : cards(m_grid))
        if (card->objectName() == QStringLiteral("galleryCard_") + kind)
            return card->add();
    return nullptr;
}

void WidgetGalleryView::rebuild()
{
    // The cards stay, and with them the tiles their previews have already created; a new count
    // reaches the add button alone.
    for (GalleryCard* card : cards(m_grid))
        card->refresh();
}

int WidgetGalleryView::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

QSize WidgetGalleryView::sizeHint() const
{
    const int w = width() > 0 ? width() : 760;
    return {w, heightForWidth(w)};
}

void WidgetGalleryView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), UI::color(m_env.chrome.surface));
}

} // namespace qv
