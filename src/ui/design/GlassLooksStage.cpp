/*
 * Shows the same demo widgets three times side by side, once per glass look, over one shared
 * wallpaper. The constructor builds a column for each entry of columns(), and place() sets the row
 * and the bottom shade whenever the size changes. At full scale the row is a live child widget; on
 * a narrower stage it is hidden, and paintEvent() draws it as a scaled picture instead.
 * GlassStageGeometry supplies the numbers to both, so they have to read it from the same size.
 */
#include "GlassLooksStage.h"

#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"
#include "model/WidgetInstance.h"
#include "model/WidgetShowcase.h"
#include "services/ApplicationTileServices.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "ui/kit/UIStyle.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>

namespace qv {

namespace {

struct LookText {
    GlassStyle look;
    const char* titleKey;
    const char* title;
    const char* subKey;
    const char* sub;
};

// Matched with columns() by position, not by the look field: both lists need the same order, and
// this one at least as many entries.
constexpr LookText kLookTexts[] = {
    {GlassStyle::frosted, "appearance.frosted", "Frosted", "glassintro.frosted.sub", "Soft dark blur. Where you start."},
    {GlassStyle::clear, "appearance.clear", "Clear", "glassintro.clear.sub", "Almost nothing between you and the wallpaper."},
    {GlassStyle::liquid, "appearance.liquid", "Liquid", "glassintro.liquid.sub", "A real lens that bends the picture behind it."},
};

constexpr double kShadeHeight = 150;

// The fade to black over the stage's bottom edge; it takes no clicks.
class StageShade : public QWidget {
public:
    explicit StageShade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(QPointF(0, 0), QPointF(0, height()));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.72f));
        p.fillRect(rect(), g);
    }
};

// One still tile of a column; it takes no clicks.
WidgetHostView* stageTile(const QString& kind, WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
{
    const WidgetInstance instance(QUuid::createUuid(), kind, size);
    auto* host = new WidgetHostView(instance, false, environment, parent);
    host->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSizeF frame = instance.pixelSize();
    // Rounded up, so a fractional frame is not cut at its right or bottom edge.
    host->setFixedSize(int(std::ceil(frame.width())), int(std::ceil(frame.height())));
    return host;
}

QLabel* shadowedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = UI::label(text, font, color, parent, true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A graphics effect belongs to a single widget, which also takes ownership of it, so each
    // label gets its own.
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.55f));
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    label->setGraphicsEffect(shadow);
    return label;
}

} // namespace

GlassStageGeometry GlassStageGeometry::of(const QSizeF& size)
{
    GlassStageGeometry g;
    // An unusable width falls back to the design width, and a negative one counts as zero.
    const double w = std::isfinite(size.width()) ? std::max(0.0, size.width()) : designWidth;
    // The row shrinks with the stage but never grows past its design size. At half the design
    // width the scale is 0.5; a stage 100 wider than the design keeps scale 1 and gains 50 on
    // either side.
    g.scale = std::min(w / designWidth, 1.0);
    g.top = g.scale * rowTop;
    g.width = rowWidth * g.scale;
    g.left = (w - g.width) / 2;
    return g;
}

QList<GlassLooksStage::ColumnGlass> GlassLooksStage::columns()
{
    // Clear and liquid are separate flags, and frosted is the case where both are false.
    return {{GlassStyle::frosted, false, false, 0.85}, {GlassStyle::clear, true, false, 0.7}, {GlassStyle::liquid, false, true, 0.7}};
}

GlassLooksStage::GlassLooksStage(const Setup& setup, QWidget* parent)
    : LiquidPreviewBackdrop(space, setup.size, parent)
    , m_size(setup.size)
{
    setObjectName(QStringLiteral("glassLooksStage"));
    setFixedSize(m_size.toSize());
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("glassLooksRow"));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    const QList<ColumnGlass> glass = columns();
    for (int i = 0; i < glass.size(); ++i) {
        const LookText& text = kLookTexts[i];
        // A fresh environment per column: the glass overrides differ, while the theme store and
        // the ticker are shared, so the three looks can stand side by side under one theme.
        ViewEnvironment env;
        env.showsDemoContent = true;
        env.snapshotMode = setup.snapshot;
        // Gives a snapshot's tiles the pinned time in place of the running clock.
        if (setup.snapshot)
            env.pinnedTime = SnapshotClock::pinned();
        env.colorScheme = ColorScheme::dark;
        env.themeStore = setup.theme;
        env.services = ApplicationTileServices::forPreviews();
        env.tickerReference = setup.ticker;
        env.glassClearOverride = glass[i].clear;
        env.glassLiquidOverride = glass[i].liquid;
        env.glassStrengthOverride = glass[i].strength;
        env.glassTintOverride = GlassTint::dark;

        auto* cell = new QWidget(m_row);
        cell->setObjectName(QStringLiteral("glassLook_") + GlassStyles::rawValue(glass[i].look));
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* tiles = new QVBoxLayout;
        tiles->setSpacing(12);
        const ShowcaseEntry lead = WidgetShowcase::cast(Showcase::glassLooksStage).value(0);
        tiles->addWidget(stageTile(lead.kind, lead.slot.size, env, cell), 0, Qt::AlignHCenter);
        auto* smalls = new QHBoxLayout;
        smalls->setSpacing(12);
        smalls->addStretch(1);
        for (const ShowcaseEntry& small : WidgetShowcase::cast(Showcase::glassLooksStage, QStringLiteral("small")))
            smalls->addWidget(stageTile(small.kind, small.slot.size, env, cell));
        smalls->addStretch(1);
        tiles->addLayout(smalls);
        column->addLayout(tiles);
        auto* labels = new QVBoxLayout;
        labels->setSpacing(2);
        labels->addWidget(shadowedLabel(L(QString::fromLatin1(text.titleKey), QString::fromLatin1(text.title)),
                                        UI::font(15, QFont::Bold), Qt::white, cell));
        QLabel* sub = shadowedLabel(L(QString::fromLatin1(text.subKey), QString::fromLatin1(text.sub)),
                                    UI::font(10.5, QFont::Medium), QColor::fromRgbF(1, 1, 1, 0.9f), cell);
        // Room for two lines of the subtitle's font plus 2 pixels, so a long translation cannot
        // make one column's text taller than that.
        sub->setMaximumHeight(QFontMetrics(sub->font()).lineSpacing() * 2 + 2);
        labels->addWidget(sub);
        column->addLayout(labels);
        column->addStretch(1);
        row->addWidget(cell, 1);
    }
    m_shade = new StageShade(this);
    applyToHosts();
    // Qt holds back the resize event of a hidden widget until it is shown, so the first placement
    // is made directly.
    place();
}

void GlassLooksStage::place()
{
    const GlassStageGeometry g = GlassStageGeometry::of(QSizeF(size()));
    // Divided by the scale because the picture is later shrunk by it: for a stage 330 high at
    // scale 0.5, the row is laid out 660 high and drawn 330 high. The floor of 0.01 prevents a
    // division by zero.
    const int height = int(std::ceil(m_size.height() / std::max(g.scale, 0.01)));
    // A narrower stage draws the row as a picture at its scale (paintEvent).
    m_row->setGeometry(QRect(int(std::lround((width() - GlassStageGeometry::rowWidth) / 2)), int(std::lround(g.top)),
                             int(GlassStageGeometry::rowWidth), height));
    // Exactly one form of the row appears: the live widgets here, or the picture that paintEvent()
    // draws below scale 1.
    m_row->setVisible(g.scale >= 1);
    // Sits on the bottom edge: a stage 330 high puts the shade's top at 180.
    m_shade->setGeometry(0, int(std::lround(this->height() - kShadeHeight)), width(), int(kShadeHeight));
    // Keeps the fade above the live row. The scaled picture needs no such step, since a parent
    // paints before its children.
    m_shade->raise();
}

void GlassLooksStage::resizeEvent(QResizeEvent* event)
{
    LiquidPreviewBackdrop::resizeEvent(event);
    place();
}

void GlassLooksStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (source() && !source()->image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), source()->image);
    } else {
        WidgetWallpaper::paint(painter, QSizeF(size())); // no picture: the wallpaper drawn live
    }
    const GlassStageGeometry g = GlassStageGeometry::of(QSizeF(size()));
    // At full scale the live row paints itself, and at zero there is no width to draw into.
    if (g.scale >= 1 || g.scale <= 0)
        return;
    // Two pixels per logical unit, so the row keeps its logical size but has detail to spare when
    // it is scaled down.
    QImage picture(m_row->size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    // Works although the row is hidden, as render() does not need a visible widget. DrawChildren
    // alone leaves out the row's own background, so the wallpaper shows between the tiles.
    m_row->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(g.left, g.top, g.width, m_row->height() * g.scale), picture);
}

} // namespace qv
