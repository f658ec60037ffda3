/*
 * Shows a finished wish result and the controls that refine it: the preview with its variants on
 * the left; score, detail, refinements, looks, typed change and history on the right. The
 * constructor builds the fixed controls once and connects them to the wish bar model, which holds
 * the state; a click calls the model and does not alter the panel directly. sync() copies the
 * model's state back into the controls and has syncStrip() rebuild the variant tiles when the
 * designs differ. Title, score and preview stay unfilled until sync() has run with a result.
 * settle() fades the preview in when the model reports a new result.
 */
#include "CustomAIWishResultPanel.h"

#include "CustomAIWishBarModel.h"
#include "CustomAIWishParts.h"
#include "custom/looks/CustomLooks.h"
#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/SymbolMark.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <cmath>

namespace qv {

using namespace CustomAIWishParts;

namespace {

using PanelModel = CustomAIWishBarModel;

// A damped spring of response 0.35 s and damping fraction 0.85, over the unit of time.
qreal wishSpring(qreal progress)
{
    // The response is also the animation's length in seconds, so progress 1 means t = 0.35 and
    // matches the 350 ms set on m_spring.
    constexpr double response = 0.35;
    constexpr double damping = 0.85;
    const double omega = 2 * M_PI / response;
    // Valid only for a damping below 1: at 1 the root is 0 and the last line would divide by it.
    const double damped = omega * std::sqrt(1 - damping * damping);
    const double t = progress * response;
    const double decay = std::exp(-damping * omega * t);
    // Starts at exactly 0 and runs slightly past the target: at progress 1 the decay is about
    // 0.0048 and the result about 1.006. Users of the curve have to accept values above 1, as the
    // opacity handler does by clamping.
    return 1 - decay * (std::cos(damped * t) + damping * omega / damped * std::sin(damped * t));
}

// One look swatch: the as-built face, a gradient of the look's background
// colours, or a translucent face for a look without them; an accent dot.
class WishLookSwatch : public QAbstractButton {
public:
    WishLookSwatch(std::optional<CustomLook> look, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_look(std::move(look))
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setFixedSize(26, 19);
        setCursor(Qt::PointingHandCursor);
        // No look means the widget as it was built, which gets its own title here and an empty
        // qvLook property below.
        const QString title = m_look ? m_look->title : L(QStringLiteral("custom.result.asBuilt"), QStringLiteral("As built"));
        setToolTip(title);
        setAccessibleName(title);
        setObjectName(QStringLiteral("wishSwatch"));
        setProperty("qvLook", m_look ? m_look->id : QString());
    }
    const std::optional<CustomLook>& lookValue() const { return m_look; }
    void setSelected(bool selected)
    {
        // Called for every swatch on each sync(), so an unchanged state returns before it costs a
        // repaint.
        if (selected == m_selected)
            return;
        m_selected = selected;
        setProperty("qvSelected", selected);
        update();
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        if (!m_look) {
            p.fillPath(path, faded(m_chrome.textPrimary, 0.08));
            SymbolLibrary::instance().draw(p, QStringLiteral("sparkles"), QRectF(r.center() - QPointF(5, 5), QSizeF(10, 10)),
                                           PanelModel::violet());
        } else {
            // A missing background list and an empty one are treated alike: both get the
            // translucent face.
            if (m_look->background && !m_look->background->isEmpty()) {
                QLinearGradient g(r.topLeft(), r.bottomRight());
                const QStringList& colors = *m_look->background;
                // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour is
                // placed at 0, because the division would otherwise be 0 / 0.
                for (int i = 0; i < colors.size(); ++i)
                    g.setColorAt(colors.size() == 1 ? 0 : qreal(i) / (colors.size() - 1), ThemeColor::fromHex(colors[i]).toQColor());
                p.fillPath(path, g);
            } else {
                // The light material: a faint white face, no backdrop blur.
                p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.18f));
                p.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.25f), 0.5));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeColor::fromHex(m_look->accent).toQColor());
            p.drawEllipse(r.center(), 3.5, 3.5);
        }
        // The border is inset by half its width so that the whole stroke lies inside the widget.
        // Selected, the width is 2: the path moves in by 1 and its corner radius drops from 6 to
        // 5.
        const qreal w = m_selected ? 2 : 1;
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), 6 - w / 2, 6 - w / 2);
        p.strokePath(inner, QPen(m_selected ? PanelModel::violet() : faded(m_chrome.textPrimary, 0.15), w));
    }

private:
    std::optional<CustomLook> m_look;
    Theme m_chrome;
    bool m_selected = false;
};

// The compare eye: held, it shows the step before (only with an undo entry).
class WishCompareEye : public QWidget {
public:
    WishCompareEye(QPointer<PanelModel> model, const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_model(std::move(model))
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setObjectName(QStringLiteral("wishCompare"));
        setFixedSize(24, 24);
        setToolTip(L(QStringLiteral("custom.design.compare"), QStringLiteral("Hold to see the step before")));
        setAccessibleName(toolTip());
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Remembers where the hold began; mouseMoveEvent() measures the distance from here, not
        // from the edge of the eye.
        m_origin = event->position();
        press(true);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Dragging more than 40 points away ends the comparison while the button is still down: 30
        // across and 30 down is about 42.4, so it ends. Coming back does not resume it, since only
        // a new press sends true.
        if (QLineF(m_origin, event->position()).length() > 40)
            press(false);
    }
    void mouseReleaseEvent(QMouseEvent*) override { press(false); }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_model)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An empty undo stack only fades the eye; a press is still passed to the model.
        const bool any = !m_model->undoStack().isEmpty();
        const QColor ink = any ? faded(m_chrome.textPrimary, 0.85) : faded(m_chrome.textSecondary, 0.4);
        SymbolLibrary::instance().draw(p, m_model->comparing() ? QStringLiteral("eye.fill") : QStringLiteral("eye"),
                                       QRectF(rect()).adjusted(4, 4, -4, -4), ink);
    }

private:
    void press(bool down)
    {
        // The model may be destroyed before the eye, in which case the pointer is null and the
        // press is dropped.
        if (m_model)
            m_model->setComparing(down);
    }
    QPointer<PanelModel> m_model;
    Theme m_chrome;
    QPointF m_origin;
};

// A design variant: its miniature preview (no pointer events, not animated) and title.
class WishVariantTile : public QAbstractButton {
public:
    WishVariantTile(const CustomDesignVariant& variant, bool sample, CustomWidgetPreviewBox::Host host, const Theme& chrome,
                    QWidget* parent)
        : QAbstractButton(parent)
        , m_chrome(chrome)
    {
        UI::followChrome(this, m_chrome);
        setObjectName(QStringLiteral("wishVariant"));
        setToolTip(variant.title);
        setAccessibleName(variant.title);
        setFixedWidth(88);
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(3);
        CustomWidgetPreviewBox::Spec spec;
        spec.widget = variant.widget;
        // The miniature shows the variant at its largest size, as sync() does for the big preview.
        spec.size = variant.widget.largestSize();
        spec.height = 54;
        spec.sample = sample;
        spec.animated = false;
        auto* box = new CustomWidgetPreviewBox(spec, host, this);
        // Lets clicks on the miniature fall through to the tile, which is the button; otherwise
        // the box would be the widget under the pointer.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(box);
        m_label = new QLabel(variant.title, this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_label);
        // Forced, because m_selected already is false and a plain call would return before the
        // label got its font and colour.
        setSelected(false, true);
    }
    void setSelected(bool selected, bool force = false)
    {
        // The force flag serves the first call from the constructor; later calls skip the work
        // when nothing changed.
        if (selected == m_selected && !force)
            return;
        m_selected = selected;
        m_label->setFont(wishFont(10, selected ? QFont::Bold : QFont::Medium));
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::WindowText, selected ? m_chrome.textPrimary.toQColor() : m_chrome.textSecondary.toQColor());
        m_label->setPalette(pal);
        setProperty("qvSelected", selected);
        update();
    }
    QSize sizeHint() const override { return {88, layout()->sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QPainterPath path;
        path.addRoundedRect(r, 9, 9);
        // Only the selected tile is filled; the others show the panel's ground through.
        if (m_selected)
            p.fillPath(path, faded(PanelModel::violet(), 0.18));
        // Same inset as on the swatches: a selected border of 1.5 moves in by 0.75 and takes a
        // radius of 8.25 instead of 9.
        const qreal w = m_selected ? 1.5 : 1;
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), 9 - w / 2, 9 - w / 2);
        p.strokePath(inner, QPen(m_selected ? PanelModel::violet() : faded(m_chrome.textPrimary, 0.1), w));
    }

private:
    Theme m_chrome;
    QLabel* m_label = nullptr;
    bool m_selected = false;
};

// A rounded ground with an inner border.
class WishGround : public QWidget {
public:
    WishGround(QColor fill, QColor border, std::optional<qreal> radius, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        // No radius means a capsule: the ends are rounded by half the current height, so a ground
        // 24 high uses 12 and follows a resize.
        const qreal radius = m_radius.value_or(r.height() / 2);
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        p.fillPath(path, m_fill);
        // A fully transparent border skips the stroke; the detail selector is made that way.
        if (m_border.alpha() > 0) {
            QPainterPath inner;
            inner.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            p.strokePath(inner, QPen(m_border, 1));
        }
    }

private:
    QColor m_fill;
    QColor m_border;
    std::optional<qreal> m_radius;
};

// A one-line label that cuts its text with "…" to the width it gets.
class WishElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text)
    {
        // The whole text is kept apart from the label's own text, which may hold only the cut
        // version. Cutting from text() instead could never bring the end back when the label
        // grows.
        m_full = text;
        setToolTip(text);
        setProperty("qvFull", text);
        refit();
    }
    // With no minimum width, a layout can make the label narrower than its text, and refit() then
    // cuts it.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    void refit()
    {
        // A label without a width yet is treated as 1 wide, so the elision gets a positive width.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(1, width()));
        // setText() invalidates the layout, and refit() also runs from resizeEvent(); skipping
        // equal text avoids needless layout passes.
        if (shown != text())
            setText(shown);
    }
    QString m_full;
};

QLabel* panelLabel(const QString& text, qreal points, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Translated text is shown literally, so characters that look like markup are not interpreted.
    l->setTextFormat(Qt::PlainText);
    l->setFont(wishFont(points, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

QString refinementSymbol(CustomRefinement r)
{
    switch (r) {
    case CustomRefinement::nicer:
        return QStringLiteral("wand.and.stars");
    case CustomRefinement::moreDetail:
        return QStringLiteral("plus.magnifyingglass");
    case CustomRefinement::lessDetail:
        return QStringLiteral("minus.magnifyingglass");
    case CustomRefinement::biggerNumbers:
        return QStringLiteral("textformat.size.larger");
    case CustomRefinement::addChart:
        return QStringLiteral("chart.xyaxis.line");
    case CustomRefinement::addIcons:
        return QStringLiteral("star.square.on.square");
    case CustomRefinement::compact:
        return QStringLiteral("rectangle.compress.vertical");
    case CustomRefinement::colorful:
        return QStringLiteral("paintpalette");
    case CustomRefinement::calm:
        // calm leaves the switch for the final return, which also gives a value outside the enum a
        // symbol.
        break;
    }
    return QStringLiteral("moon");
}

} // namespace

// The model must not be null here: its snapshot flag is read at once, without a check. The panel
// does not take ownership of it.
CustomAIWishResultPanel::CustomAIWishResultPanel(CustomAIWishBarModel* model, const Theme& chrome,
                                                 CustomWidgetPreviewBox::Host preview, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chrome(chrome)
    , m_host(preview)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("wishResult"));
    const QColor violet = PanelModel::violet();
    const QColor primary = chrome.textPrimary.toQColor();
    const QColor secondary = chrome.textSecondary.toQColor();
    // The click handlers capture this guarded pointer by value. If the model goes first, a late
    // click finds it null and does nothing.
    QPointer<CustomAIWishBarModel> guard(model);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);

    // Left: the preview, the Before badge over it, the variants below.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    CustomWidgetPreviewBox::Spec spec;
    spec.height = 190;
    // The snapshot flag is read once, for the preview here and for the change field below, so the
    // panel keeps the mode it was built in.
    spec.sample = model->snapshot();
    spec.animated = true;
    m_preview = new CustomWidgetPreviewBox(spec, preview, this);
    m_preview->setObjectName(QStringLiteral("wishPreview"));
    m_preview->setFixedWidth(280);
    left->addWidget(m_preview, 0, Qt::AlignHCenter | Qt::AlignTop);
    WishChip::Look beforeLook;
    beforeLook.points = 10.5;
    beforeLook.weight = QFont::Bold;
    beforeLook.ink = Qt::white;
    beforeLook.fill = QColor::fromRgbF(0, 0, 0, 0.6f);
    beforeLook.padX = 8;
    beforeLook.padY = 3;
    // A child of the preview itself and in no layout, so it floats above the picture and has to be
    // moved and sized by hand. The size is set once, as its text does not change afterwards.
    auto* before = new WishChip(L(QStringLiteral("custom.design.before"), QStringLiteral("Before")), beforeLook, m_preview);
    before->setObjectName(QStringLiteral("wishBefore"));
    before->setAttribute(Qt::WA_TransparentForMouseEvents);
    before->move(8, 8);
    before->resize(before->sizeHint());
    before->hide();
    m_before = before;
    // Stays empty here; syncStrip() fills it when there are at least two designs to choose from.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("wishVariants"));
    auto* stripRow = new QHBoxLayout(m_strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(6);
    left->addWidget(m_strip, 0, Qt::AlignHCenter);
    // Takes up the spare height, so the preview and the variants stay at the top beside a taller
    // right column.
    left->addStretch(1);
    row->addLayout(left);

    // Right: title and score, design controls, looks, change, actions.
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(SymbolMark::atPoints(QStringLiteral("checkmark.seal.fill"), PanelModel::green(), 13.5, this));
    auto* titleLabel = new WishElidedLabel(this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(wishFont(13.5, QFont::Bold));
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, primary);
    titleLabel->setPalette(titlePalette);
    m_title = titleLabel;
    m_title->setObjectName(QStringLiteral("wishResultTitle"));
    // Ignoring the text's own width keeps a long widget name from widening the panel; the stretch
    // of 1 gives the title what the score leaves over.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_title, 1);
    titleRow->addSpacing(6);
    WishChip::Look scoreLook;
    scoreLook.points = 10.5;
    scoreLook.weight = QFont::Bold;
    scoreLook.padX = 7;
    scoreLook.padY = 3;
    scoreLook.symbolPoints = 10;
    m_score = new WishChip(QString(), scoreLook, this);
    m_score->setObjectName(QStringLiteral("wishScore"));
    // The score badge is also the button that asks the model to fix the design. Its text and tint
    // come from sync().
    connect(m_score, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->fix();
    });
    titleRow->addWidget(m_score);
    right->addLayout(titleRow);

    // Design controls: the detail selector, "Improve" and the nine refinements.
    auto* controls = new QVBoxLayout;
    controls->setSpacing(7);
    auto* detailRow = new QHBoxLayout;
    detailRow->setSpacing(8);
    detailRow->addWidget(panelLabel(L(QStringLiteral("custom.design.detail"), QStringLiteral("Detail")), 11, QFont::DemiBold,
                                    secondary, this));
    m_selector = new WishGround(faded(chrome.textPrimary, 0.07), Qt::transparent, std::nullopt, this);
    m_selector->setObjectName(QStringLiteral("wishDetail"));
    auto* segments = new QHBoxLayout(m_selector);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    for (CustomDesignDetail d : CustomDesignDetails::allCases()) {
        WishChip::Look look;
        look.points = 11.5;
        look.padX = 10;
        look.padY = 4;
        auto* seg = new WishChip(CustomDesignDetails::title(d), look, m_selector);
        seg->setObjectName(QStringLiteral("wishDetailSegment"));
        // The detail is captured by value, as the loop variable is gone by the time of a click.
        connect(seg, &QAbstractButton::clicked, this, [guard, d] {
            if (guard)
                guard->setDetail(d);
        });
        segments->addWidget(seg);
        // The segments keep the order of allCases(); sync() finds the detail of a segment by its
        // index alone.
        m_segments << seg;
    }
    detailRow->addWidget(m_selector);
    detailRow->addStretch(1);
    controls->addLayout(detailRow);
    controls->addWidget(panelLabel(L(QStringLiteral("custom.design.improve"), QStringLiteral("Improve")), 11, QFont::DemiBold,
                                   secondary, this));
    auto* chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("wishRefinements"));
    auto* wrap = new ChipWrapLayout(chips);
    for (CustomRefinement r : CustomRefinements::allCases()) {
        // The first-choice refinement stands out by opacity alone: fill 0.28 instead of 0.12,
        // border 0.6 instead of 0.28.
        const bool nicer = r == CustomRefinement::nicer;
        WishChip::Look look;
        look.symbol = refinementSymbol(r);
        look.points = 11.5;
        look.weight = QFont::Medium;
        look.ink = primary;
        look.fill = faded(violet, nicer ? 0.28 : 0.12);
        look.border = faded(violet, nicer ? 0.6 : 0.28);
        look.padX = 9;
        look.padY = 4.5;
        auto* chip = new WishChip(CustomRefinements::title(r), look, chips);
        chip->setObjectName(QStringLiteral("wishRefinement"));
        connect(chip, &QAbstractButton::clicked, this, [guard, r] {
            if (guard)
                guard->refine(r);
        });
        wrap->addWidget(chip);
        m_refinements << chip;
    }
    // The chips wrap, so the height they need depends on the width they get: a narrower panel
    // means more lines. The policy declares this dependence.
    QSizePolicy hfw(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hfw.setHeightForWidth(true);
    chips->setSizePolicy(hfw);
    controls->addWidget(chips);
    right->addLayout(controls);

    // Looks: as built, then the ten looks.
    right->addWidget(panelLabel(L(QStringLiteral("custom.result.look"), QStringLiteral("Pick a look")), 11, QFont::DemiBold,
                                secondary, this));
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(6);
    // The list begins with an empty entry, which becomes the as-built swatch.
    QList<std::optional<CustomLook>> looks{std::nullopt};
    for (const CustomLook& look : CustomLooks::all())
        looks << look;
    for (const std::optional<CustomLook>& look : looks) {
        auto* swatch = new WishLookSwatch(look, chrome, this);
        // Only the id goes into the handler, not the whole look. The as-built swatch passes an
        // empty optional to pickLook().
        const std::optional<QString> id = look ? std::optional<QString>(look->id) : std::nullopt;
        connect(swatch, &QAbstractButton::clicked, this, [guard, id] {
            if (guard)
                guard->pickLook(id);
        });
        swatchRow->addWidget(swatch);
        m_swatches << swatch;
    }
    swatchRow->addStretch(1);
    right->addLayout(swatchRow);

    // The typed change.
    auto* changeRow = new QHBoxLayout;
    changeRow->setSpacing(8);
    auto* field = new WishGround(faded(chrome.textPrimary, 0.06), faded(violet, 0.35), 9, this);
    field->setObjectName(QStringLiteral("wishChangeField"));
    auto* fieldLayout = new QGridLayout(field);
    fieldLayout->setContentsMargins(10, 7, 10, 7);
    // The hint shares one grid cell with the line edit and stands in for a placeholder; sync()
    // hides it once there is text.
    m_changeHint = panelLabel(L(QStringLiteral("custom.result.changeHint"), QStringLiteral("Change something, e.g. add the weather")),
                              12.5, QFont::Normal, faded(chrome.textSecondary, 0.8), field);
    m_changeHint->setObjectName(QStringLiteral("wishChangeHint"));
    m_changeHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    fieldLayout->addWidget(m_changeHint, 0, 0);
    // A snapshot gets no line edit, only the hint. sync() therefore tests m_changeField before
    // using it.
    if (!model->snapshot()) {
        m_changeField = new QLineEdit(field);
        m_changeField->setObjectName(QStringLiteral("wishChange"));
        m_changeField->setFrame(false);
        m_changeField->setMaxLength(CustomAIWishBarModel::longestWish);
        m_changeField->setFont(wishFont(12.5, QFont::Normal));
        // The transparent background lets the hint behind the line edit show through. The colour
        // is written with its alpha, in the form #AARRGGBB.
        m_changeField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                                         .arg(primary.name(QColor::HexArgb)));
        m_changeField->setAccessibleName(m_changeHint->text());
        fieldLayout->addWidget(m_changeField, 0, 0);
        // textEdited reports typing but not setText(), so the text that sync() writes into the
        // field is not sent back to the model.
        connect(m_changeField, &QLineEdit::textEdited, this, [guard](const QString& text) {
            if (guard)
                guard->setChange(text);
        });
        // Return bypasses the button, so the condition that disables the button has to be tested
        // here as well.
        connect(m_changeField, &QLineEdit::returnPressed, this, [guard] {
            if (guard && guard->changeEnabled())
                guard->applyChange();
        });
    }
    changeRow->addWidget(field, 1);
    WishChip::Look changeLook;
    changeLook.points = 12;
    changeLook.weight = QFont::DemiBold;
    changeLook.ink = primary;
    changeLook.fill = faded(violet, 0.22);
    changeLook.border = faded(violet, 0.5);
    changeLook.padX = 11;
    changeLook.padY = 7;
    // Has no label yet, because the wording depends on whether the model is ready; sync() sets it.
    m_change = new WishChip(QString(), changeLook, this);
    m_change->setObjectName(QStringLiteral("wishChangeButton"));
    connect(m_change, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->applyChange();
    });
    changeRow->addWidget(m_change);
    right->addLayout(changeRow);

    // Actions and history.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    WishChip::Look addLook;
    addLook.symbol = QStringLiteral("plus.circle.fill");
    addLook.points = 12.5;
    addLook.weight = QFont::DemiBold;
    addLook.ink = Qt::white;
    addLook.fill = violet;
    addLook.padX = 13;
    addLook.padY = 7;
    m_add = new WishChip(L(QStringLiteral("custom.result.add"), QStringLiteral("Add widget")), addLook, this);
    m_add->setObjectName(QStringLiteral("wishAdd"));
    connect(m_add, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->addWidget();
    });
    actions->addWidget(m_add);
    WishChip::Look againLook;
    againLook.symbol = QStringLiteral("arrow.triangle.2.circlepath");
    againLook.points = 12;
    againLook.ink = faded(chrome.textPrimary, 0.85);
    againLook.padX = 4;
    againLook.padY = 4;
    m_again = new WishChip(L(QStringLiteral("custom.result.again"), QStringLiteral("Another version")), againLook, this);
    m_again->setObjectName(QStringLiteral("wishAgain"));
    connect(m_again, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->again();
    });
    actions->addWidget(m_again);
    WishChip::Look discardLook;
    discardLook.points = 12;
    discardLook.ink = secondary;
    discardLook.padX = 4;
    discardLook.padY = 4;
    m_discard = new WishChip(L(QStringLiteral("custom.result.discard"), QStringLiteral("Start over")), discardLook, this);
    m_discard->setObjectName(QStringLiteral("wishDiscard"));
    connect(m_discard, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->discard();
    });
    actions->addWidget(m_discard);
    actions->addStretch(1);
    actions->addSpacing(6);
    WishChip::Look historyLook;
    historyLook.points = 12;
    historyLook.weight = QFont::DemiBold;
    historyLook.ink = faded(chrome.textPrimary, 0.85);
    historyLook.padX = 4;
    historyLook.padY = 4;
    historyLook.symbolPoints = 14;
    historyLook.symbol = QStringLiteral("arrow.uturn.backward");
    // Each chip takes its own copy of the look, so the symbol can be replaced for redo below
    // without touching undo.
    m_undo = new WishChip(QString(), historyLook, this);
    m_undo->setObjectName(QStringLiteral("wishUndo"));
    m_undo->setToolTip(L(QStringLiteral("custom.design.undo"), QStringLiteral("Undo")));
    // The button shows a symbol without text, so its tooltip also serves as the name for assistive
    // tools.
    m_undo->setAccessibleName(m_undo->toolTip());
    connect(m_undo, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->undo();
    });
    historyLook.symbol = QStringLiteral("arrow.uturn.forward");
    m_redo = new WishChip(QString(), historyLook, this);
    m_redo->setObjectName(QStringLiteral("wishRedo"));
    m_redo->setToolTip(L(QStringLiteral("custom.design.redo"), QStringLiteral("Redo")));
    m_redo->setAccessibleName(m_redo->toolTip());
    connect(m_redo, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->redo();
    });
    m_compare = new WishCompareEye(guard, chrome, this);
    auto* history = new QHBoxLayout;
    history->setSpacing(4);
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    history->addWidget(m_compare);
    actions->addLayout(history);
    right->addLayout(actions);
    row->addLayout(right, 1);

    m_spring = new QVariantAnimation(this);
    m_spring->setDuration(350);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    QEasingCurve curve;
    // Replaces the standard easing; the animated value is then the spring's position, not the
    // plain share of elapsed time.
    curve.setCustomType(&wishSpring);
    m_spring->setEasingCurve(curve);
    // Maps the spring from 0 to 1 onto an opacity from 0.35 to 1. At the spring's final 1.006 the
    // sum is about 1.004, which the clamp cuts to 1. The cast gives null once the effect has been
    // removed.
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_preview->graphicsEffect()))
            effect->setOpacity(std::clamp(0.35 + 0.65 * v.toDouble(), 0.0, 1.0));
    });
    // Removing the effect deletes it and lets the preview be painted directly again, without the
    // offscreen step an effect needs.
    connect(m_spring, &QVariantAnimation::finished, this, [this] { m_preview->setGraphicsEffect(nullptr); });
    connect(model, &CustomAIWishBarModel::resultChanged, this, &CustomAIWishResultPanel::settle);
}

CustomAIWishResultPanel::~CustomAIWishResultPanel() = default;

// Animated, the preview fades in anew; otherwise it is put at full opacity at once, even in the
// middle of a fade.
void CustomAIWishResultPanel::settle(bool animated)
{
    if (!animated) {
        m_spring->stop();
        // Needed besides stop(): finished is not emitted when an animation is stopped before its
        // end, so a half-faded effect would stay on the preview.
        m_preview->setGraphicsEffect(nullptr);
        return;
    }
    // A fade that was interrupted leaves its effect in place, and that one is used again. The
    // preview owns the effect.
    if (!m_preview->graphicsEffect())
        m_preview->setGraphicsEffect(new QGraphicsOpacityEffect(m_preview));
    // start() does nothing on a running animation, so stopping first makes a quick second result
    // begin its fade from the start.
    m_spring->stop();
    m_spring->start();
}

void CustomAIWishResultPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    p.fillPath(path, faded(m_chrome.textPrimary, 0.04));
    QPainterPath inner;
    // Inset by half the 1-point stroke, with the radius reduced from 14 to 13.5 so that the border
    // follows the edge of the ground.
    inner.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    p.strokePath(inner, QPen(faded(m_chrome.textPrimary, 0.08), 1));
}

// Brings the variant tiles in line with the model. Building tiles means building previews, so that
// happens only when the designs differ; visibility and selection are refreshed on each call.
void CustomAIWishResultPanel::syncStrip()
{
    const CustomAIWishBarModel& m = *m_model;
    QString from;
    // Joins id and file content of each design, in order, into one key. Designs a and b give
    // "a;{...};b;{...};", so an edit, an added design or a new order changes the key.
    for (const CustomDesignVariant& v : m.designs())
        from += v.id + QLatin1Char(';') + v.widget.fileJSON(false) + QLatin1Char(';');
    if (from != m_stripFrom) {
        m_stripFrom = from;
        // Deleting a tile also takes it out of the layout. The list has to be emptied right after,
        // as it still holds the dead pointers.
        qDeleteAll(m_tiles);
        m_tiles.clear();
        auto* row = static_cast<QHBoxLayout*>(m_strip->layout());
        // A single design offers no choice, so no tile is made for it and the strip is hidden
        // below.
        if (m.designs().size() >= 2) {
            for (int i = 0; i < m.designs().size(); ++i) {
                auto* tile = new WishVariantTile(m.designs().at(i), m.snapshot(), m_host, m_chrome, m_strip);
                QPointer<CustomAIWishBarModel> guard(m_model);
                // The index stays right for as long as the tile lives, since a change in the order
                // or content of the designs rebuilds the strip.
                connect(tile, &QAbstractButton::clicked, this, [guard, i] {
                    if (guard)
                        guard->pickVariant(i);
                });
                row->addWidget(tile);
                m_tiles << tile;
            }
        }
    }
    m_strip->setVisible(m.designs().size() >= 2);
    // Outside the rebuild, because picking another variant can change the index while the designs
    // stay the same.
    for (int i = 0; i < m_tiles.size(); ++i)
        static_cast<WishVariantTile*>(m_tiles[i])->setSelected(i == m.variantIndex());
}

// Copies the model's state into the controls and can be called repeatedly: the preview, tiles and
// text field are only touched where they differ.
void CustomAIWishResultPanel::sync()
{
    // Without a result there is nothing to show; the controls keep what they had. The check also
    // makes the *m.result() below valid.
    if (!m_model || !m_model->result())
        return;
    const CustomAIWishBarModel& m = *m_model;
    // The model may show something other than its result; preview, title and score then all follow
    // what is shown.
    const CustomWidgetDefinition display = m.shown().value_or(*m.result());
    CustomWidgetPreviewBox::Spec spec = m_preview->spec();
    // Setting a spec is skipped when widget and size are unchanged, so a sync() for some other
    // reason leaves the preview alone.
    if (spec.widget != display || spec.size != display.largestSize()) {
        spec.widget = display;
        spec.size = display.largestSize();
        m_preview->setSpec(spec);
    }
    m_before->setVisible(m.comparing());
    syncStrip();

    const QString title = L(QStringLiteral("custom.result.title"), QStringLiteral("Built: %@"), display.name);
    // m_title is stored under a base type; the cast relies on the constructor having made it a
    // WishElidedLabel.
    static_cast<WishElidedLabel*>(m_title)->setFullText(title);

    const CustomDesignReport report = CustomAIDesigner::inspect(display);
    const QColor tone = CustomAIWishBarModel::toneColor(CustomAIWishBarModel::scoreTone(report.score));
    // Starts from the current look and replaces only the two colours, keeping the sizes and
    // padding set in the constructor.
    WishChip::Look look = m_score->look();
    look.ink = tone;
    look.fill = faded(tone, 0.14);
    m_score->setLook(look);
    QString badge = L(QStringLiteral("custom.design.score"), QStringLiteral("Design %d"), report.score);
    // With a score of 82 and something to fix, the English badge reads "Design 82  Fix"; otherwise
    // it ends after the number.
    if (report.fixable)
        badge += QStringLiteral("  ") + L(QStringLiteral("custom.design.fix"), QStringLiteral("Fix"));
    m_score->setLabel(report.fixable ? QStringLiteral("wand.and.rays") : QStringLiteral("sparkles"), badge);
    m_score->setToolTip(report.findings.isEmpty() ? L(QStringLiteral("custom.design.noFindings"), QStringLiteral("Nothing to improve found"))
                                                  : report.findings.join(QLatin1Char('\n')));
    m_score->setProperty("qvScore", report.score);

    const bool building = m.building().has_value();
    // Disabling the selector disables the segments too, as they are its children. It needs a base
    // design and no running build.
    m_selector->setEnabled(m.base().has_value() && !building);
    const QList<CustomDesignDetail>& details = CustomDesignDetails::allCases();
    // Relies on m_segments having been filled from the same list in the same order. value()
    // returns a default instead of failing if an index were out of range.
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool selected = details.value(i) == m.detail();
        WishChip::Look s = m_segments[i]->look();
        s.weight = selected ? QFont::DemiBold : QFont::Medium;
        s.ink = selected ? QColor(Qt::white) : faded(m_chrome.textPrimary, 0.85);
        s.fill = selected ? QBrush(CustomAIWishBarModel::violet()) : QBrush(Qt::NoBrush);
        m_segments[i]->setLook(s);
        m_segments[i]->setProperty("qvSelected", selected);
    }
    for (WishChip* chip : std::as_const(m_refinements))
        chip->setEnabled(!building);
    for (QAbstractButton* b : std::as_const(m_swatches)) {
        auto* swatch = static_cast<WishLookSwatch*>(b);
        const std::optional<QString> id = swatch->lookValue() ? std::optional<QString>(swatch->lookValue()->id) : std::nullopt;
        // Two empty optionals compare equal, so the as-built swatch is the selected one while the
        // model has no look id.
        swatch->setSelected(id == m.lookID());
    }

    if (m_changeField) {
        // Writing the text again would move the cursor to the end. While the user types in the
        // middle, the model already holds the same text and the field is left alone.
        if (m_changeField->text() != m.change())
            m_changeField->setText(m.change());
        m_changeField->setEnabled(!building);
    }
    m_changeHint->setVisible(m.change().isEmpty());
    // The same button either changes the design or, when the model is not ready, offers to copy
    // the change; label and symbol tell which.
    if (m.ready())
        m_change->setLabel(QStringLiteral("wand.and.stars"), L(QStringLiteral("custom.result.change"), QStringLiteral("Change")));
    else
        m_change->setLabel(QStringLiteral("doc.on.doc"), L(QStringLiteral("custom.result.changeCopy"), QStringLiteral("Copy change")));
    m_change->setEnabled(m.changeEnabled());
    m_add->setEnabled(!building);
    // Hidden rather than disabled when the model is not ready; during a build it stays visible but
    // cannot be clicked.
    m_again->setVisible(m.ready());
    m_again->setEnabled(!building);
    m_undo->setEnabled(!m.undoStack().isEmpty());
    m_redo->setEnabled(!m.redoStack().isEmpty());
    // The eye keeps no state of its own and reads the model while painting, so a repaint is
    // enough.
    m_compare->update();
}

} // namespace qv
