/*
 * Shows the widgets that can go on the lock screen and lets the user pick one, choose its size and
 * add it. The grid paints its tiles itself and passes a click to LockGallery::tap, which sets
 * m_picking and has rebuildPanel open a panel of size chips; confirm then hands kind and size to
 * m_onAdd. While painting, the grid reads the placed and picked kinds back from the gallery, so a
 * state change needs just a repaint. Code that changes m_picking first passes the old value to
 * pickChanged, which fades between the two. Tweens also move tiles on a new filter and slide the
 * panel.
 */
#include "LockGallery.h"

#include "LockPaneGeometry.h"
#include "kit/SymbolLibrary.h"
#include "model/LockScreenPolicy.h"
#include "settings/Localization.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/Tween.h"
#include "ui/kit/UIStyle.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

namespace {

// Shared by the tiles' dots and the legend in the gallery's header, which have to match for the
// legend to make sense.
const QColor kPersonalDot = QColor::fromRgbF(0.95f, 0.55f, 0.12f);

// Scales the colour's own alpha instead of replacing it: a colour at 0.5 with a factor of 0.4 ends
// at 0.2.
QColor lockAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

QLabel* lockGalleryText(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, QWidget* parent)
{
    return UI::label(text, UI::font(points, weight), ink, parent);
}

// One duration for tiles, pick and panel, so movements started by the same click end together.
constexpr double kEaseSeconds = 0.18;

// A badge drawn at lower saturation and opacity.
void paintLockBadge(QPainter& painter, const QRectF& square, const IconBadge::Spec& spec, double saturation, double opacity)
{
    // A badge at full strength is painted directly; the detour through an image is needed only for
    // muting.
    if (saturation >= 1 && opacity >= 1) {
        IconBadge::paint(painter, square, spec, QDateTime::currentDateTime());
        return;
    }
    // The image is made in device pixels so the muted badge stays sharp: 42 points at a ratio of
    // 1.5 give 63 pixels. Rounding up keeps a fractional size from losing its last row or column.
    const qreal ratio = painter.device()->devicePixelRatioF();
    QImage image(QSize(int(std::ceil(square.width() * ratio)), int(std::ceil(square.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it has finished with the image before the loop
        // below edits the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        IconBadge::paint(p, QRectF(QPointF(), square.size()), spec, QDateTime::currentDateTime());
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // Pulls each channel towards the pixel's grey: with grey 100, a red of 200 becomes 120
            // at a saturation of 0.2. For factors from 0 to 1 the result lies between two values
            // no larger than alpha, so the premultiplied pixel stays valid.
            auto mix = [&](int v) { return int(std::lround(grey + (v - grey) * saturation)); };
            line[x] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), qAlpha(c));
        }
    }
    painter.save();
    // Multiplies with the opacity already set, so a muted badge in a tile that is fading still
    // fades: 0.55 in a tile at 0.5 is drawn at 0.275.
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(square, image);
    painter.restore();
}

} // namespace

// Makes a framed panel without a parent and returns its layout through `column`. The caller must
// give the panel a parent, and adds its content to that column.
QFrame* lockPanelFrame(const QString& objectName, const QColor& fill, const QColor& border, QVBoxLayout*& column)
{
    auto* panel = new QFrame;
    panel->setObjectName(objectName);
    // The rule is tied to the object name, so the border and background stay on the frame and are
    // not inherited by the widgets inside. Renaming the panel later would lose the style.
    panel->setStyleSheet(QStringLiteral("#%1 { background: rgba(%2,%3,%4,%5); border: 1px solid rgba(%6,%7,%8,%9); border-radius: 12px; }")
                             .arg(objectName)
                             .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha())
                             .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alpha()));
    column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    return panel;
}

QToolButton* lockCloseButton(const QString& objectName, QWidget* parent)
{
    auto* close = new QToolButton(parent);
    close->setObjectName(objectName);
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setFixedSize(22, 22);
    return close;
}

// --- Size chip ---------------------------------------------------------------------

LockSizeChip::LockSizeChip(WidgetSize size, bool active, QColor tint, const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_active(active)
    , m_tint(std::move(tint))
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("lockSizeChip:") + rawValue(size));
    UI::followChrome(this, m_chrome);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(spanHint(size));
    setText(spanHint(size));
}

void LockSizeChip::setActive(bool active)
{
    // Picking a size calls this on each chip in the row; the ones that keep their state skip the
    // repaint.
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QSize LockSizeChip::sizeHint() const
{
    // From top to bottom: 6 margin, 30 for the miniature, 5 gap, 14 for the caption, 6 margin, 61
    // in all. paintEvent uses the same numbers, so a change has to be made in both.
    return QSize(52, 6 + 30 + 5 + 14 + 6);
}

void LockSizeChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.2 wide outline, which is drawn centred on its path and would
    // otherwise be cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setPen(m_active ? QPen(lockAlpha(m_tint, 0.7), 1.2) : Qt::NoPen);
    painter.setBrush(m_active ? lockAlpha(m_tint, 0.16) : lockAlpha(m_chrome.textPrimary.toQColor(), 0.04));
    painter.drawRoundedRect(r, 9, 9);
    const QSizeF mini = LockPaneGeometry::miniTile(m_size);
    // Miniatures of different sizes are centred in the same 40 by 30 area, so the captions of
    // neighbouring chips stay on one line.
    const QRectF box(QPointF((width() - 40) / 2.0, 6), QSizeF(40, 30));
    const QRectF tile(box.center() - QPointF(mini.width() / 2, mini.height() / 2), mini);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_active ? m_tint : lockAlpha(m_chrome.textSecondary.toQColor(), 0.35));
    painter.drawRoundedRect(tile, 3, 3);
    QFont font = UI::font(10, m_active ? QFont::Bold : QFont::Medium);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(m_active ? m_chrome.textPrimary.toQColor() : m_chrome.textSecondary.toQColor());
    painter.drawText(QRectF(0, box.bottom() + 5, width(), 14), Qt::AlignCenter, spanHint(m_size));
}

// --- Grid ------------------------------------------------------------------------------

class LockGalleryGrid : public QWidget {
public:
    static constexpr int minimumTile = 96;
    static constexpr int spacing = 8;
    // Top margin 10, badge 42, gap 7, name 16, bottom margin 10, which makes 85. paintTile places
    // its parts by the same measures.
    static constexpr int tileHeight = 10 + 42 + 7 + 16 + 10;

    // Both tweens start at 1, the resting state, so the first paint shows the tiles in place with
    // no fade. Each step of a tween only asks for a repaint; the positions are worked out in
    // paintEvent.
    LockGalleryGrid(LockGallery* gallery, const Theme& chrome)
        : QWidget(gallery)
        , m_gallery(gallery)
        , m_chrome(chrome)
        , m_move(new UI::Tween([this] { update(); }, this, 1))
        , m_pick(new UI::Tween([this] { update(); }, this, 1))
    {
        setObjectName(QStringLiteral("lockGalleryGrid"));
        setMouseTracking(true);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        UI::followChrome(this, m_chrome);
    }

    // Another filter: tiles that stay glide to their new places, the others
    // fade out or in, eased out over 0.18 s.
    void setEntries(QList<WidgetDefinitionPtr> entries)
    {
        // The old places have to be noted before m_entries is replaced. The definition is kept
        // with each place, because a tile that leaves is still painted while it fades. A filter
        // changed during a glide starts from the previous filter's final places, not from where
        // the tiles happen to be.
        m_from.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_from.insert(m_entries[i]->metadata.kind, {rectAt(i), m_entries[i]});
        m_entries = std::move(entries);
        updateGeometry();
        // Goes back to 0 without easing and then runs to 1. A grid that is not visible, as during
        // construction, goes there without animation.
        m_move->jumpTo(0);
        m_move->setTarget(1, UI::Curve::easeOut(kEaseSeconds), isVisible());
        update();
    }
    const QList<WidgetDefinitionPtr>& entries() const { return m_entries; }
    // The picked tile's fill and border come and go with the same ease.
    void pickChanged(const std::optional<QString>& from)
    {
        // `from` is the pick that is ending, so callers must call this before they change
        // m_picking. The value is copied, since the reference passed in is usually that very
        // member.
        m_pickedFrom = from;
        m_pick->jumpTo(0);
        m_pick->setTarget(1, UI::Curve::easeOut(kEaseSeconds), isVisible());
        update();
    }
    bool isEasing() const { return m_move->isMoving() || m_pick->isMoving(); }

    // n tiles need n * 96 + (n - 1) * 8 points, which gives this division: a width of 560 makes
    // 568 / 104, so 5 columns. Narrower than one tile still gives one column, which also keeps the
    // divisions elsewhere from dividing by zero.
    int columnsFor(int w) const { return std::max(1, (w + spacing) / (minimumTile + spacing)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const int columns = columnsFor(w);
        // Rounds up to whole rows: 12 entries in 5 columns take 3 rows, 3 * 85 + 2 * 8 = 271 high.
        // An empty filter has no rows and no height.
        const int rows = int((m_entries.size() + columns - 1) / columns);
        return rows > 0 ? rows * tileHeight + (rows - 1) * spacing : 0;
    }
    // Until the layout has given the grid more than one tile's width, the height is worked out for
    // 560 instead; a single column would ask for a very tall grid.
    QSize sizeHint() const override { return QSize(560, heightForWidth(width() > minimumTile ? width() : 560)); }
    // Scroll areas and layouts that measure by minimum sizes still leave the rows room.
    QSize minimumSizeHint() const override { return QSize(minimumTile, heightForWidth(width() > minimumTile ? width() : 560)); }

    // Spreads the columns over the full width. At 560 with 5 columns a tile is 105.6 wide, so
    // index 7 is column 2, row 1, at x 227 and y 93, 105 wide. Painting, clicks, tooltips and
    // tileRect all rely on this one calculation.
    QRect rectAt(qsizetype index) const
    {
        const int columns = columnsFor(width());
        const double w = (width() - (columns - 1) * spacing) / double(columns);
        const int column = int(index % columns);
        const int row = int(index / columns);
        return QRect(int(std::lround(column * (w + spacing))), row * (tileHeight + spacing), int(std::floor(w)), tileHeight);
    }

    // A point in the gap between two tiles belongs to neither, so clicks there do nothing.
    std::optional<qsizetype> indexAt(const QPoint& at) const
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (rectAt(i).contains(at))
                return i;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double u = m_move->value();
        // The tiles the last filter showed and this one does not, fading out.
        if (u < 1) {
            QSet<QString> now;
            for (const WidgetDefinitionPtr& d : std::as_const(m_entries))
                now.insert(d->metadata.kind);
            // Leaving tiles are painted first, so the tiles that glide across them stay on top.
            for (auto it = m_from.cbegin(); it != m_from.cend(); ++it)
                if (!now.contains(it.key())) {
                    painter.save();
                    painter.setOpacity(1 - u);
                    paintTile(painter, *it->second, it->first);
                    painter.restore();
                }
        }
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const QString& kind = m_entries[i]->metadata.kind;
            QRectF r = rectAt(i);
            const auto before = m_from.constFind(kind);
            painter.save();
            // A tile known from the last filter moves in a straight line: from x 0 to x 228 it
            // stands at 114 when u is 0.5. Its size is the new one from the start. One that was
            // not there before fades in at its final place.
            if (u < 1 && before != m_from.cend()) {
                const QRectF from = before->first;
                r = QRectF(from.topLeft() + (r.topLeft() - from.topLeft()) * u, r.size());
            } else if (u < 1) {
                painter.setOpacity(u);
            }
            paintTile(painter, *m_entries[i], r);
            painter.restore();
        }
    }

    // Paints one tile from the gallery's present state. The placed mark takes precedence over the
    // personal dot, so a tile shows at most one of them.
    void paintTile(QPainter& painter, const WidgetDefinition& definition, const QRectF& r)
    {
        const QColor accent = m_chrome.accent.toQColor();
        const QColor primary = m_chrome.textPrimary.toQColor();
        {
            const WidgetMetadata& m = definition.metadata;
            const bool placed = m_gallery->placedKinds().contains(m.kind);
            const bool picked = m_gallery->picking() == m.kind;
            const bool personal = LockScreenPolicy::privacyNote(m.kind).has_value();
            // How picked the tile looks: the new pick eases in, the old one out.
            const double p = m_pick->value();
            // Runs from 0 to 1 for the new pick and from 1 to 0 for the old one: at p = 0.25 they
            // are lit 0.25 and 0.75. When a pick is only cleared, no tile is picked and the old
            // one fades alone.
            const double lit = picked ? p : (m_pickedFrom == m.kind ? 1 - p : 0);
            painter.setPen(lit > 0 ? QPen(lockAlpha(accent, lit), 1.5) : Qt::NoPen);
            painter.setBrush(UI::mix(lockAlpha(primary, 0.035), lockAlpha(accent, 0.14), lit));
            painter.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
            const QRectF badge(r.center().x() - 21, r.top() + 10, 42, 42);
            const IconBadge::Spec spec{m.symbol, BadgePalette::color(m.kind), 42, m.kind};
            paintLockBadge(painter, badge, spec, placed ? 0.2 : 1, placed ? 0.55 : 1);
            if (placed) {
                // The centre of the 13 point mark lies 5 points outside the badge's top right
                // corner on both axes.
                const QRectF mark(badge.right() - 6.5 + 5, badge.top() - 6.5 - 5, 13, 13);
                painter.setPen(Qt::NoPen);
                painter.setBrush(accent);
                painter.drawEllipse(mark);
                QPainterPath check;
                check.moveTo(mark.left() + 3.5, mark.center().y());
                check.lineTo(mark.left() + 5.7, mark.bottom() - 3.8);
                check.lineTo(mark.right() - 3.2, mark.top() + 4);
                painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(check);
            } else if (personal) {
                const QRectF dot(badge.right() - 4 + 3, badge.top() - 4 - 3, 8, 8);
                painter.setPen(Qt::NoPen);
                // A larger disc in the surface colour goes under the dot and leaves a ring 1.5
                // wide, which sets the dot apart from the badge.
                painter.setBrush(m_chrome.surfaceElevated.toQColor());
                painter.drawEllipse(dot);
                painter.setBrush(kPersonalDot);
                painter.drawEllipse(dot.adjusted(1.5, 1.5, -1.5, -1.5));
            }
            // The name shrinks to three quarters before it is cut.
            QFont font = UI::font(11, QFont::Medium);
            const QRectF text(r.left() + 4, badge.bottom() + 7, r.width() - 8, 16);
            for (double f = 1; f >= 0.75; f -= 0.05) {
                font = UI::font(11 * f, QFont::Medium);
                if (QFontMetricsF(font).horizontalAdvance(m.displayName) <= text.width())
                    break;
            }
            painter.setFont(font);
            painter.setPen(placed ? m_chrome.textSecondary.toQColor() : primary);
            // Eliding uses the font the loop ended with. A name that fits comes back unchanged;
            // one still too wide at the smallest size gets its dots here.
            painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                             QFontMetricsF(font).elidedText(m.displayName, Qt::ElideRight, text.width()));
        }
    }

    void resizeEvent(QResizeEvent* e) override
    {
        // The width decides the number of columns and so the height, which the layout has to ask
        // for again. A change of height alone needs nothing, and skipping it avoids needless
        // layout rounds.
        if (e->oldSize().width() != width())
            updateGeometry();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // The tile under the pointer at release counts; where the button went down is not checked.
        // Whether the kind may be picked is decided in tap.
        if (const auto i = indexAt(e->position().toPoint()))
            m_gallery->tap(m_entries[*i]->metadata.kind);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            // The tiles are not widgets and have no tooltips of their own, so the tile is looked
            // up by position. "Already on the lock screen" comes before the privacy note, and the
            // plain name is what is left, which also helps where the painted name is cut.
            if (const auto i = indexAt(help->pos())) {
                const WidgetMetadata& m = m_entries[*i]->metadata;
                QString tip = m.displayName;
                if (m_gallery->placedKinds().contains(m.kind))
                    tip = L(QStringLiteral("lock.gallery.already"), QStringLiteral("Already on the lock screen"));
                else if (const auto note = LockScreenPolicy::privacyNote(m.kind))
                    tip = *note;
                QToolTip::showText(help->globalPos(), tip, this);
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QWidget::event(e);
    }

private:
    LockGallery* m_gallery;
    Theme m_chrome;
    QList<WidgetDefinitionPtr> m_entries;
    // Where each tile of the last filter stood, for the glide to the new one.
    QHash<QString, std::pair<QRectF, WidgetDefinitionPtr>> m_from;
    std::optional<QString> m_pickedFrom;
    UI::Tween* m_move;
    UI::Tween* m_pick;
};

// --- Gallery ---------------------------------------------------------------------------

QString LockGallery::filterText(Filter filter)
{
    // These strings are the selector's option values. The constructor compares against the same
    // words when it titles and reads the options, so they must be changed together.
    switch (filter) {
    case Filter::all: return QStringLiteral("all");
    case Filter::ambient: return QStringLiteral("ambient");
    case Filter::personal: return QStringLiteral("personal");
    }
    return {};
}

LockGallery::LockGallery(QSet<QString> placedKinds, AddAction onAdd, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_placed(std::move(placedKinds))
    , m_onAdd(std::move(onAdd))
    , m_chrome(chrome)
{
    setObjectName(QStringLiteral("lockGallery"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    const QStringList options{filterText(Filter::all), filterText(Filter::ambient), filterText(Filter::personal)};
    m_selector = new SegmentedSelector(
        options,
        [](const QString& option) {
            if (option == QLatin1String("ambient"))
                return L(QStringLiteral("lock.gallery.filter.ambient"), QStringLiteral("Safe to show"));
            if (option == QLatin1String("personal"))
                return L(QStringLiteral("lock.gallery.filter.personal"), QStringLiteral("Personal"));
            return L(QStringLiteral("lock.gallery.filter.all"), QStringLiteral("All"));
        },
        Binding<QString>{[this] { return m_filterText; },
                         [this](const QString& v) {
                             // Turns the option back into a filter; anything that is not one of
                             // the two named options means all.
                             setFilter(v == QLatin1String("ambient")    ? Filter::ambient
                                       : v == QLatin1String("personal") ? Filter::personal
                                                                        : Filter::all);
                         }},
        chrome);
    m_selector->setObjectName(QStringLiteral("lockGalleryFilter"));
    header->addWidget(m_selector, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* dot = new QWidget(this);
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(kPersonalDot.name()));
    header->addWidget(dot, 0, Qt::AlignVCenter);
    header->addSpacing(5);
    header->addWidget(lockGalleryText(L(QStringLiteral("lock.gallery.legendShort"), QStringLiteral("shows something personal")), 10.5,
                                  QFont::Normal, UI::ink(chrome, &Theme::textSecondary), this),
                      0, Qt::AlignVCenter);
    // The size panel is made in the chrome shown then, and made again on a change.
    UI::followChrome(this, m_chrome, [this] {
        // A new chrome rebuilds an open panel without the slide, since nothing about the pick has
        // changed. The chips take their state from m_pickedSize, so the chosen size is kept.
        if (m_panel)
            rebuildPanel(false);
    });
    m_column->addLayout(header);

    m_grid = new LockGalleryGrid(this, chrome);
    m_column->addWidget(m_grid);
    // Runs once the grid exists and sits in the column. The gallery is not yet visible, so the
    // first tiles appear without easing.
    m_grid->setEntries(entries());
}

QList<WidgetDefinitionPtr> LockGallery::entries() const
{
    return LockGalleryEntries::entries(m_filter, Localization::locale());
}

void LockGallery::setPlacedKinds(const QSet<QString>& kinds)
{
    // An equal set costs no repaint and is not counted in m_rebuilds.
    if (kinds == m_placed)
        return;
    m_placed = kinds;
    ++m_rebuilds;
    m_grid->update();
}

void LockGallery::setFilter(Filter filter)
{
    // m_filterText has to change before the refresh, because the selector's binding reads it. The
    // pick is left alone, so an open panel stays even if its tile is filtered out.
    m_filter = filter;
    m_filterText = filterText(filter);
    m_selector->refresh();
    m_grid->setEntries(entries());
}

void LockGallery::tap(const QString& kind)
{
    // A kind already on the lock screen cannot be picked again, and the open panel stays as it is.
    if (m_placed.contains(kind))
        return;
    m_grid->pickChanged(m_picking);
    // A second tap on the same tile clears the pick and closes the panel. Any other tile replaces
    // the pick and starts with its own proposed size, never with the size chosen for the tile
    // before.
    if (m_picking == kind) {
        m_picking.reset();
    } else {
        m_picking = kind;
        const WidgetDefinitionPtr d = WidgetRegistry::definition(kind);
        m_pickedSize = d ? LockGalleryEntries::startingSize(d->metadata) : std::nullopt;
    }
    rebuildPanel();
}

void LockGallery::pickSize(WidgetSize size)
{
    m_pickedSize = size;
    // The chips are changed in place rather than through rebuildPanel, which would slide the whole
    // panel out and in again.
    for (LockSizeChip* chip : std::as_const(m_chips))
        chip->setActive(chip->size() == size);
    // Add is disabled while no size is chosen, which happens when a kind has no starting size. The
    // first chip clicked enables it.
    if (m_add)
        m_add->setEnabled(true);
}

void LockGallery::confirm()
{
    // Both values are copied out before the pick is reset. The callback comes last, so it finds
    // the gallery with the panel already closed and may change the placed kinds itself.
    const std::optional<QString> kind = m_picking;
    const std::optional<WidgetSize> size = m_pickedSize;
    m_grid->pickChanged(m_picking);
    m_picking.reset();
    rebuildPanel();
    if (kind && size && m_onAdd)
        m_onAdd(*kind, *size);
}

void LockGallery::closePanel()
{
    // Clears the pick only. m_pickedSize may keep its old value, because tap sets it anew for the
    // next kind before a panel is built.
    m_grid->pickChanged(m_picking);
    m_picking.reset();
    rebuildPanel();
}

int LockGallery::shortfall() const
{
    // How much of the grid's height the layout did not grant: 271 needed and 200 given makes 71. A
    // grid with room to spare gives 0.
    return std::max(0, m_grid->heightForWidth(m_grid->width()) - m_grid->height());
}

std::optional<QRect> LockGallery::tileRect(const QString& kind) const
{
    const auto& list = m_grid->entries();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i]->metadata.kind == kind)
            return m_grid->rectAt(i).translated(m_grid->pos());
    return std::nullopt;
}

LockSizeChip* LockGallery::chip(WidgetSize size) const
{
    for (LockSizeChip* c : m_chips)
        if (c->size() == size)
            return c;
    return nullptr;
}

bool LockGallery::isEasing() const
{
    // m_panelEase holds the tween of a panel coming in; slide does not store the one for a panel
    // going out.
    return m_grid->isEasing() || (m_panelEase && m_panelEase->isMoving());
}

// The panel comes in with a fade, moving down from its top edge, and goes
// out the same way, eased out over 0.18 s (at once under reduce motion).
void LockGallery::rebuildPanel(bool animate)
{
    m_grid->update();
    if (m_panelHolder) {
        QWidget* leaving = m_panelHolder;
        // The members let go of the old panel before it starts to leave. While it slides out, chip
        // and pickSize no longer reach its widgets, and its holder deletes itself at the end.
        m_panelHolder = nullptr;
        m_panel = nullptr;
        m_add = nullptr;
        m_chips.clear();
        slide(leaving, false, animate);
    }
    const WidgetDefinitionPtr d = m_picking ? WidgetRegistry::definition(*m_picking) : nullptr;
    // No pick, or a kind the registry does not know, ends with the old panel leaving. The signal
    // is sent on this path as well, so listeners also learn that the panel closed.
    if (!d) {
        emit panelChanged();
        return;
    }
    const WidgetMetadata& m = d->metadata;
    const QColor tint = BadgePalette::color(m.kind);
    QVBoxLayout* column = nullptr;
    QFrame* panel = lockPanelFrame(QStringLiteral("lockGalleryPanel"), lockAlpha(m_chrome.textPrimary.toQColor(), 0.04),
                                   lockAlpha(m_chrome.accent.toQColor(), 0.45), column);
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("lockGalleryPanelHolder"));
    // The holder has no layout on purpose of movement: slide positions the panel inside it by
    // hand, and the holder's edges cut off the part not yet shown.
    panel->setParent(holder);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new IconBadge({m.symbol, tint, 26, std::nullopt}, panel));
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(lockGalleryText(m.displayName, 13, QFont::DemiBold, UI::ink(m_chrome, &Theme::textPrimary), panel));
    names->addWidget(lockGalleryText(L(QStringLiteral("lock.gallery.pickSize"), QStringLiteral("How big on the lock screen?")), 11,
                                 QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), panel));
    title->addLayout(names);
    title->addStretch(1);
    QToolButton* close = lockCloseButton(QStringLiteral("lockGalleryClose"), panel);
    connect(close, &QToolButton::clicked, this, &LockGallery::closePanel);
    title->addWidget(close);
    column->addLayout(title);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(8);
    for (WidgetSize size : LockPaneGeometry::sortedSizes(m.allowedSizes)) {
        // The chip matching m_pickedSize starts active. Without a starting size none does, and Add
        // below stays disabled.
        auto* chip = new LockSizeChip(size, m_pickedSize == size, tint, m_chrome, panel);
        connect(chip, &QAbstractButton::clicked, this, [this, size] { pickSize(size); });
        m_chips.append(chip);
        choices->addWidget(chip);
    }
    choices->addStretch(1);
    choices->addSpacing(8);
    m_add = new KitButton(L(QStringLiteral("lock.gallery.add"), QStringLiteral("Add")), AccentButtonStyle{}, m_chrome, panel);
    m_add->setObjectName(QStringLiteral("lockGalleryAdd"));
    m_add->setSymbol(QStringLiteral("plus"));
    m_add->setEnabled(m_pickedSize.has_value());
    connect(m_add, &QAbstractButton::clicked, this, &LockGallery::confirm);
    choices->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(choices);

    // The note appears just for kinds that have one, the same kinds whose tiles carry the personal
    // dot until they are placed.
    if (const auto note = LockScreenPolicy::privacyNote(m.kind)) {
        auto* noteRow = new QHBoxLayout;
        noteRow->setSpacing(6);
        noteRow->addWidget(SymbolMark::atPoints(QStringLiteral("eye.trianglebadge.exclamationmark"),
                                                m_chrome.textSecondary.toQColor(), 10.5, panel),
                           0, Qt::AlignTop);
        QLabel* line = lockGalleryText(*note, 10.5, QFont::Normal, UI::ink(m_chrome, &Theme::textSecondary), panel);
        line->setWordWrap(true);
        line->setObjectName(QStringLiteral("lockGalleryNote"));
        noteRow->addWidget(line, 1);
        column->addLayout(noteRow);
    }
    m_panel = panel;
    m_panelHolder = holder;
    // Appended at the end of the column. When the pick moves to another tile, the old holder is
    // still above and shrinks while this one grows.
    m_column->addWidget(holder);
    slide(holder, true, animate);
    emit panelChanged();
}

void LockGallery::slide(QWidget* holder, bool in, bool animate)
{
    auto* panel = holder->findChild<QFrame*>(QStringLiteral("lockGalleryPanel"), Qt::FindDirectChildrenOnly);
    // Places the panel for a progress u between 0 and 1. With a panel 120 high and u = 0.25 the
    // holder is 30 high and the panel sits at -90, so its lowest 30 points show. The column's
    // other contents move along because the holder's height changes.
    const auto place = [holder, panel](double u) {
        if (!panel)
            return;
        const int h = panel->sizeHint().height();
        holder->setFixedHeight(int(std::lround(h * u)));
        panel->setGeometry(0, int(std::lround(-h * (1 - u))), holder->width(), h);
        UI::fadeTo(panel, u);
    };
    // The tween belongs to the holder and goes away with it. Its callback is set afterwards
    // because it needs the pointer to the tween itself.
    auto* ease = new UI::Tween({}, holder, in ? 0 : 1);
    ease->setChanged([ease, place, holder, in] {
        place(ease->value());
        if (!in && !ease->isMoving()) {
            holder->hide();
            holder->deleteLater();
        }
    });
    // The holder keeps the panel's width as the column lays it out.
    holder->installEventFilter(this);
    if (in)
        m_panelEase = ease;
    // Puts the panel at its starting position first, so an entering panel is not seen at full
    // height before the first step.
    place(in ? 0 : 1);
    ease->setTarget(in ? 1 : 0, UI::Curve::easeOut(kEaseSeconds), animate && isVisible());
    // Without animation the tween is already at rest here, so the leaving holder is taken down
    // now. Asking for deletion twice is harmless in Qt, should the callback have done it already.
    if (!ease->isMoving() && !in) {
        holder->hide();
        holder->deleteLater();
    }
}

bool LockGallery::eventFilter(QObject* watched, QEvent* event)
{
    // The panel has no layout to follow, so each change of the holder's width is passed on here,
    // while its height stays under slide's control. Working on `watched` covers a leaving and an
    // entering holder at the same time.
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("lockGalleryPanelHolder")) {
        auto* holder = static_cast<QWidget*>(watched);
        if (auto* panel = holder->findChild<QFrame*>(QStringLiteral("lockGalleryPanel"), Qt::FindDirectChildrenOnly))
            panel->resize(holder->width(), panel->height());
    }
    // The event is passed on, not consumed, so the holder still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace qv
