/*
 * Draws the converter tile and turns presses, drags and typing into changes of one
 * UnitConverterModel. A handler changes m_model, has the change remembered and calls relayout(),
 * which builds a ConverterLayout from the model, runs it and lets placeAreas() put the click areas
 * over the frames it finds by part id. Category and unit changes go to the grid store at once,
 * amounts after a pause. The model holds its own settings, seed and rates, so syncModel() has to
 * run before anything that depends on a newer state of them.
 */
#include "widgets/unitconverter/UnitConverterView.h"

#include "host/AccessibleControls.h"
#include "host/FilmState.h"
#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "model/GridStore.h"
#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/RollingNumber.h"
#include "parts/TileTheme.h"
#include "services/currency/CurrencyRatesSource.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/unitconverter/UnitConverterOptions.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>

// The default level is warning, so the info line at the end of relayout() is put together only
// when logging rules switch it on.
Q_LOGGING_CATEGORY(lcUnitConverter, "quorvane.widgets.unitconverter", QtWarningMsg)

namespace qv {

using namespace kit;
namespace UC = UnitConversion;

namespace {

// Part ids tie drawing to input: the layout gives a view its id, and relayout() and placeAreas()
// ask for the frame under the same id. A part whose id differs between the two would be drawn but
// not clickable.
const QString kAmount = QStringLiteral("amount");
const QString kResult = QStringLiteral("result");

QString tabPart(ConversionCategory c) { return QStringLiteral("tab-") + UC::rawValue(c); }
QString chipPart(int i) { return QStringLiteral("chip-%1").arg(i); }

// Paints a filled plate at r. The material paints from the origin, so the painter is moved to the
// corner of r first; an empty rectangle draws nothing.
void plate(QPainter& p, const QRectF& r, const InsettableShape& shape, const QColor& fill, double depth)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    PlateMaterial{shape, QBrush(fill), true, depth, 1, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
    p.restore();
}

// Draws an outline that stays inside r. A pen paints half its width to each side of its path, so
// the path is inset by that half. The radius is capped at half the shorter side: for an 18 by 18
// button with width 1 the path is 17 by 17, and the asked radius of 9 becomes 8.5.
void stroke(QPainter& p, const QRectF& r, double radius, const QColor& c, double width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, width));
    const double h = width / 2;
    const QRectF in = r.adjusted(h, h, -h, -h);
    const double rr = std::min(radius, std::min(in.width(), in.height()) / 2);
    p.drawRoundedRect(in, rr, rr);
    p.restore();
}

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }

// The press on the amount box: a click starts typing, a drag of 2 points or
// more scrubs the amount sideways. Screen readers meet a slider of the amount
// within its range, moved by the tile's own steps.
class AmountArea : public QWidget, public accessible::SliderSource {
public:
    AmountArea(UnitConverterView* parent, std::function<void()> click, std::function<void(double)> drag,
               std::function<void()> end)
        : QWidget(parent)
        , m_view(parent)
        , m_click(std::move(click))
        , m_drag(std::move(drag))
        , m_end(std::move(end))
    {
        setObjectName(kAmount);
        accessible::install();
        // Claims drags for this area, since a sideways pull here has to change the amount.
        ReceivesOwnClicks::receivesOwnDrags(this);
        setCursor(Qt::SizeHorCursor);
    }

    double accessibleValue() const override { return m_view->model().amount(); }
    double accessibleMinimum() const override { return UC::lowerBound(m_view->model().category); }
    // The model offers a clamp and no separate maximum, so the upper limit is found by clamping
    // the largest double.
    double accessibleMaximum() const override { return m_view->model().clamp(std::numeric_limits<double>::max()); }
    double accessibleStep() const override { return UC::step(accessibleValue()); }
    QString accessibleValueText() const override { return Formatters::trimmed(accessibleValue(), 4, true); }
    void setAccessibleValue(double value) override { m_view->enterAmount(value); }
    // Goes through the view's step(), so a screen reader gets the same limits, saving and repaint
    // as the plus and minus buttons. Only the sign of the direction counts.
    void stepAccessibleValue(int direction) override { m_view->step(direction > 0 ? 1 : -1); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button starts a gesture, but every press is accepted here. m_dragging is
        // cleared so that an earlier gesture cannot turn this click into a drag.
        if (e->button() == Qt::LeftButton) {
            m_start = e->position();
            m_pressed = true;
            m_dragging = false;
        }
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_pressed)
            return;
        const QPointF d = e->position() - m_start;
        // The distance counts in both directions: 1 right and 1 down is about 1.41 and still a
        // click, 2 straight down is a drag. Once set, the flag holds until release, so moving back
        // to the start does not make it a click again.
        if (!m_dragging && std::hypot(d.x(), d.y()) >= 2)
            m_dragging = true;
        // Hands over the sideways distance from the press, not from the last move, which is why
        // scrubTo() keeps the amount the drag began with.
        if (m_dragging)
            m_drag(d.x());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Releasing another button while the left one is held does not end the gesture.
        if (!m_pressed || e->button() != Qt::LeftButton)
            return;
        m_pressed = false;
        if (m_dragging)
            m_end();
        else
            m_click();
        m_dragging = false;
        e->accept();
    }

private:
    UnitConverterView* m_view;
    std::function<void()> m_click;
    std::function<void(double)> m_drag;
    std::function<void()> m_end;
    QPointF m_start;
    bool m_pressed = false;
    bool m_dragging = false;
};

// Turns the model into a tree of views for one relayout(). It refers to the model and lives only
// within that call, while its canvases paint later; their lambdas therefore capture copies of
// colours, sizes and shared pointers, never this object.
struct ConverterLayout {
    const UnitConverterModel& m;
    Theme theme;
    bool typingSeed = false;
    bool editing = false;
    double swapRotation = 0;
    kit::Motion* motion = nullptr;
    FilmState film; // a film presses the amount box it clicks
    // Where the category pill slides from and to, filled in once the tabs are laid out.
    std::shared_ptr<UnitConverterView::Pill> pill = {};

    QColor primary(double a = 1) const { return TileTheme::withOpacity(theme.textPrimary.toQColor(), a); }
    QColor secondary(double a = 1) const { return TileTheme::withOpacity(theme.textSecondary.toQColor(), a); }
    QColor accent(double a = 1) const { return TileTheme::withOpacity(theme.accent.toQColor(), a); }
    QColor ink() const { return theme.labelInk(theme.accent, false).toQColor(); }
    QColor onLabel() const { return theme.prominentLabel().toQColor(); }
    QColor onFill() const { return theme.prominentFill(false, false).toQColor(); }

    // Puts a plate behind a view. Callers set padding and frame first, so that the plate fills the
    // finished size and not just the bare content.
    static View plated(const View& v, const InsettableShape& shape, const QColor& fill, double depth)
    {
        return v.background(Canvas([shape, fill, depth](QPainter& p, const QRectF& r) { plate(p, r, shape, fill, depth); }));
    }

    View valueBox(double fontSize, double height) const
    {
        const Font font = Font::system(fontSize, Weight::Bold, Design::Monospaced);
        // The field sits over the box while typing; the box keeps its plate.
        View content = editing ? Color(QColor(Qt::transparent)).frame({.height = fontSize, .maxWidth = kInfinity})
                               : RollingNumber::view(motion, QStringLiteral("amount.value"), m.valueText(), font,
                                                     {0.28, QEasingCurve::OutCubic})
                                     .foreground(primary());
        // The accent ring follows the "_typing" seed, not real editing, so a picture can show the
        // box as if typed into without a focused field.
        const bool typing = typingSeed;
        const QColor ring = accent();
        return film.pressable(motion, kAmount,
                              content.padding(EdgeInsets{0, 4, 0, 4})
                                  .frame({.height = height, .maxWidth = kInfinity})
                                  .background(Canvas([typing, ring](QPainter& p, const QRectF& r) {
                                      plate(p, r, InsettableShape::rounded(8), white(0.07), 2);
                                      stroke(p, r, 8, white(0.10), 1);
                                      if (typing)
                                          stroke(p, r, 8, ring, 1.5);
                                  }))
                                  .id(kAmount));
    }

    // Matches valueBox() in font, padding and height so that amount and result line up. The text
    // rolls to its new value under its own motion key, separate from the amount's.
    View resultBox(double fontSize, double height) const
    {
        const Font font = Font::system(fontSize, Weight::Bold, Design::Monospaced);
        const QColor fill = accent(0.10), edge = accent(0.22);
        return RollingNumber::view(motion, QStringLiteral("result.value"), m.resultText(), font, {0.28, QEasingCurve::OutCubic})
            .foreground(TileTheme::inkOn(theme, ink(), fill, false))
            .padding(EdgeInsets{0, 4, 0, 4})
            .frame({.height = height, .maxWidth = kInfinity})
            .background(Canvas([fill, edge](QPainter& p, const QRectF& r) {
                plate(p, r, InsettableShape::rounded(8), fill, 2);
                stroke(p, r, 8, edge, 1);
            }))
            .shadow(accent(0.18), 4)
            .id(kResult);
    }

    View unitPicker(bool source) const
    {
        // An own list can be empty, and indexing it would then be out of range, so the picker
        // falls back to an empty label.
        const UnitList list = m.currentUnits();
        const QString abbr = list.isEmpty() ? QString() : list[source ? m.sourceIndex() : m.targetIndex()].abbr;
        return plated(HStack({Text(abbr).font(Font::system(10, Weight::Bold)).foreground(primary()).lineLimit(1).fixedSize(),
                              Symbol(QStringLiteral("chevron.down")).font(Font::system(6, Weight::Bold)).foreground(secondary())})
                          .spacing(2)
                          .padding(EdgeInsets{0, 8, 0, 8})
                          .frame({.height = 20}),
                      InsettableShape::capsule(), white(0.08), 1)
            .fixedSize(Axes::Horizontal)
            .id(source ? QStringLiteral("from") : QStringLiteral("to"));
    }

    // The glyph is sized from the button: 0.4 of dim is 8 points in the 20-point button and 10.4
    // in the 26-point one, scaled by the symbol's box. The animated value is captured as a pointer
    // and read while painting, so a spring under way needs no new layout.
    View swapButton(double dim) const
    {
        const QColor edge = accent(0.25);
        // The glyph turns half a turn on a spring (response 0.35 s, damping 0.62) for every swap.
        const auto turn = AnimatedValue::to(motion, QStringLiteral("swap.turn"), swapRotation, ValueMotion::springing(0.35, 0.62));
        const QColor glyph = ink();
        const double box = SymbolLibrary::kBoxPerPoint * 0.4 * dim;
        return plated(Canvas([turn, glyph, box](QPainter& p, const QRectF& r) {
                          p.save();
                          p.setRenderHint(QPainter::Antialiasing);
                          p.translate(r.center());
                          // The painter already stands at the centre of the button, and the
                          // glyph's box runs from minus half to plus half, so it turns on its own
                          // middle.
                          p.rotate(turn->value());
                          SymbolLibrary::instance().draw(p, QStringLiteral("arrow.left.arrow.right"), QRectF(-box / 2, -box / 2, box, box),
                                                         QBrush(glyph));
                          p.restore();
                      })
                          .frame(dim, dim)
                          .id(QStringLiteral("swap.turn"))
                          .overlay(Canvas([edge](QPainter& p, const QRectF& r) { stroke(p, r, r.height() / 2, edge, 1); })),
                      InsettableShape::circle(), accent(0.16), 1)
            .id(QStringLiteral("swap"));
    }

    View stepButton(int sign) const
    {
        // The same canStep() test decides in placeAreas() whether the button has a click area, so
        // a dimmed button is also one that does nothing.
        const bool enabled = m.canStep(sign);
        return plated(Symbol(sign < 0 ? QStringLiteral("minus") : QStringLiteral("plus"))
                          .font(Font::system(8, Weight::Heavy))
                          .foreground(ink())
                          .frame(18, 18)
                          .overlay(Canvas([](QPainter& p, const QRectF& r) { stroke(p, r, r.height() / 2, white(0.08), 1); })),
                      InsettableShape::circle(), white(0.08), 1)
            .opacity(enabled ? 1 : 0.4)
            .id(sign < 0 ? QStringLiteral("minus") : QStringLiteral("plus"));
    }

    View cycleButton() const
    {
        // A new category's symbol springs in (response 0.3 s, damping 0.8), growing as it fades in.
        const ValueMotion spring = ValueMotion::springing(0.3, 0.8);
        // The target of both animations is always 1; relayout() sets them back to 0.5 and 0 before
        // this runs when the category has changed. Without a motion the plain symbol is drawn.
        const View symbol = Symbol3D(UC::symbol(m.category), 10).foreground(secondary()).frame(20, 20);
        return plated(motion ? Faded(motion, QStringLiteral("cycle.fade"), 1, spring, Scaled(motion, QStringLiteral("cycle.pop"), 1, spring, symbol))
                             : symbol,
                      InsettableShape::circle(), white(0.08), 1)
            .id(QStringLiteral("cycle"));
    }

    // The row of category tabs. The selected one shows symbol and title and takes the width that
    // is left; the others show only the symbol and stay within 22 points.
    View tabs() const
    {
        Views list;
        for (ConversionCategory c : m.availableCategories()) {
            const bool selected = c == m.category;
            const QColor colour = selected ? onLabel() : secondary();
            Views label{Symbol(UC::symbol(c)).font(Font::system(8, Weight::Semibold)).foreground(colour)};
            if (selected)
                label.push_back(Text(UC::title(c))
                                    .font(Font::system(9, Weight::Bold))
                                    .foreground(colour)
                                    .lineLimit(1)
                                    .minimumScaleFactor(0.7));
            View tab = HStack(label).spacing(3);
            tab = selected ? tab.frame({.height = 18, .maxWidth = kInfinity}) : tab.frame({.height = 18, .maxWidth = 22});
            list.push_back(tab.id(tabPart(c)));
        }
        // One pill behind the selected tab, sliding from the tab it left on a spring (response 0.32 s, damping 0.8).
        const auto slide = AnimatedValue::to(motion, QStringLiteral("pill"), 1, ValueMotion::springing(0.32, 0.8));
        const QColor fill = onFill(), glow = accent(0.4);
        // The tab positions are known only after the layout has run, which is after this view is
        // built. The canvas keeps the shared Pill and reads it while painting, when relayout() has
        // filled it in.
        const std::shared_ptr<const UnitConverterView::Pill> place = pill;
        const View pillView = Canvas([slide, place, fill, glow](QPainter& p, const QRectF& r) {
                                  if (!place || place->to.isEmpty())
                                      return;
                                  const double k = slide->value();
                                  // An empty start rectangle means there is nothing to slide from,
                                  // so the pill stands at its target.
                                  const QRectF& a = place->from.isEmpty() ? place->to : place->from;
                                  const QRectF& b = place->to;
                                  // Linear between the two tabs: from left 0 to left 40, k = 0.5
                                  // puts it at 20. A spring with damping below 1 can overshoot, so
                                  // k may pass 1; width and height are held at 0 or more for that
                                  // reason.
                                  const QRectF at(r.left() + a.left() + (b.left() - a.left()) * k, r.top() + a.top() + (b.top() - a.top()) * k,
                                                  std::max(0.0, a.width() + (b.width() - a.width()) * k),
                                                  std::max(0.0, a.height() + (b.height() - a.height()) * k));
                                  p.save();
                                  p.setRenderHint(QPainter::Antialiasing);
                                  kit::drawShapeShadow(p, kit::continuousRoundedRect(at, at.height() / 2), glow, 3, QPointF(0, 1), 0);
                                  p.restore();
                                  plate(p, at, InsettableShape::capsule(), fill, 1);
                              }).id(QStringLiteral("pill"));
        // The pill is set behind the row before the padding is added, so its canvas covers the
        // tabs alone. relayout() measures the tabs from the corner of that same "pill" frame.
        return plated(HStack(list).spacing(3).background(pillView).padding(2), InsettableShape::capsule(), white(0.05), 1);
    }

    View controlStrip() const
    {
        Views list{stepButton(-1)};
        const QList<double> presets = UC::presets(m.category);
        for (int i = 0; i < presets.size(); ++i) {
            const double v = presets[i];
            // An exact comparison works here because choosePreset() stores the very number from
            // this list. An amount reached by typing or stepping lights the chip too when it is
            // equal.
            const bool selected = m.amount() == v;
            // Temperatures are shown without decimals and with a degree sign, the other categories
            // with up to four decimals.
            const QString text = m.category == ConversionCategory::temperature
                ? Formatters::decimal(v, 0, true) + QString::fromUtf8("°")
                : Formatters::trimmed(v, 4, true);
            list.push_back(plated(Text(text)
                                      .font(Font::system(8.5, selected ? Weight::Bold : Weight::Semibold))
                                      .foreground(selected ? onLabel() : TileTheme::inkOn(theme, secondary(), primary(0.06), false))
                                      .lineLimit(1)
                                      .minimumScaleFactor(0.7)
                                      .frame({.height = 17, .maxWidth = kInfinity}),
                                  InsettableShape::capsule(), selected ? onFill() : primary(0.06), 1)
                               .id(chipPart(i)));
        }
        list.push_back(stepButton(1));
        return HStack(list).spacing(4);
    }

    // Lists the model's rows with a hairline between neighbours but none after the last: three
    // rows get two lines.
    View referenceTable() const
    {
        const QList<ReferenceRow> rows = m.referenceRows();
        Views list;
        const Font font = Font::system(9.5, Weight::Medium, Design::Rounded).monospacedDigit();
        for (int i = 0; i < rows.size(); ++i) {
            list.push_back(HStack({Text(m.referenceLeft(rows[i])).foreground(TileTheme::inkOn(theme, secondary(), white(0.045), false)).lineLimit(1).minimumScaleFactor(0.7),
                                   Spacer(4),
                                   Text(m.referenceResult(rows[i])).foreground(TileTheme::inkOn(theme, primary(0.9), white(0.045), false)).lineLimit(1).minimumScaleFactor(0.7)})
                               .spacing(4)
                               .font(font)
                               .padding(EdgeInsets{2.5, 0, 2.5, 0})
                               .id(QStringLiteral("ref-%1").arg(i)));
            if (i + 1 < rows.size())
                list.push_back(Color(secondary(0.2)).frame({.height = 0.5, .maxWidth = kInfinity}));
        }
        return VStack({Text(L(QStringLiteral("unit.quickRef"), QStringLiteral("QUICK REFERENCE")))
                           .font(Font::system(8, Weight::Semibold).tracking(0.8))
                           .foreground(secondary()),
                       plated(VStack(list).spacing(0).padding(EdgeInsets{3, 7, 3, 7}).frame({.maxWidth = kInfinity}),
                              InsettableShape::rounded(7), white(0.045), 2)})
            .alignment(HAlign::Leading)
            .spacing(3)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
    }

    // The compact form. It has no room for tabs, presets or the reference table; the cycle button
    // takes the place of the tabs.
    View wideLayout() const
    {
        return VStack({HStack({unitPicker(true), swapButton(20), unitPicker(false), Spacer(0), cycleButton()}).spacing(5),
                       HStack({stepButton(-1), valueBox(13, 26), stepButton(1),
                               Symbol(QStringLiteral("arrow.right")).font(Font::system(8, Weight::Bold)).foreground(secondary()),
                               resultBox(13, 26)})
                           .spacing(5)})
            .spacing(5);
    }

    // The form for larger tiles. The step buttons sit in the control strip beside the presets, and
    // the tabs do the work of the cycle button.
    View largeLayout() const
    {
        return VStack({tabs(),
                       HStack({VStack({unitPicker(true), valueBox(15, 30)}).spacing(3), swapButton(26),
                               VStack({unitPicker(false), resultBox(15, 30)}).spacing(3)})
                           .spacing(6),
                       controlStrip(), referenceTable()})
            .spacing(7);
    }
};

} // namespace

// Creates the input widgets, then brings the model up to date in a fixed order: rates and settings
// first, then the remembered state read from them, then the seed category on top. Swapping the
// last two would let the remembered category replace the seed.
UnitConverterView::UnitConverterView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    followEnvironment(m_motion, m_env);
    // Every start() of this single-shot timer begins the wait anew, so a drag or a run of
    // keystrokes ends in one write after the last change.
    m_save.setSingleShot(true);
    m_save.setInterval(rememberDelayMs);
    connect(&m_save, &QTimer::timeout, this, [this] { remember(); });
    m_amountArea = new AmountArea(
        this, [this] { beginEdit(); }, [this](double dx) { scrubTo(dx); }, [this] { endScrub(); });
    m_amountArea->setToolTip(L(QStringLiteral("unit.dragHint2"), QStringLiteral("Click to type an amount, or drag sideways to adjust")));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("amountField"));
    m_field->setFrame(false);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->hide();
    ReceivesOwnClicks::receivesOwnClicks(m_field, true);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_editing)
            return;
        // The box follows the typing; a text that reads as no number keeps the last amount.
        if (const auto v = UC::parseAmount(text)) {
            m_model.setAmount(*v);
            amountChanged();
            relayout();
        }
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { commitEdit(); });
    followRates();
    syncModel();
    // Pictures are painted without being shown: the remembered state and the
    // seeds apply from the start.
    m_restoredFor = instance() ? std::optional<QUuid>(instance()->id) : std::optional<QUuid>(QUuid());
    m_model.restore();
    m_model.applySeedCategory();
    m_ownCount = int(m_model.ownUnits().size());
    relayout();
}

UnitConverterView::~UnitConverterView()
{
    if (m_menu)
        m_menu->deleteLater();
}

// Whether this tile may write to the store: it has to be a live surface with a store and an
// instance, and neither a snapshot, demo content nor a demonstration of interaction. Both
// amountChanged() and remember() ask it.
bool UnitConverterView::remembers() const
{
    return m_env.isLiveSurface && !m_env.snapshotMode && !m_env.showsDemoContent && !m_env.interactionDemo
        && m_env.gridStore && instance();
}

// Copies settings, seed amount and "EUR" rates into the model. Seed and rates are cleared first,
// so a value that has gone away does not linger. It leaves category, units and own amount alone;
// those change through restore() and the controls.
void UnitConverterView::syncModel()
{
    const WidgetInstance* i = instance();
    m_model.settings = i ? i->settings : std::nullopt;
    m_model.seedAmount.reset();
    if (const auto seed = m_model.settings ? UnitConverterOptions::amountSeed().stored(*m_model.settings) : std::nullopt) {
        bool ok = false;
        const double v = seed->trimmed().toDouble(&ok);
        // A seed that is no number, or reads as infinite or NaN, is ignored and the tile shows its
        // own amount.
        if (ok && std::isfinite(v))
            m_model.seedAmount = v;
    }
    m_model.rates.reset();
    if (!demo() && m_rates)
        m_model.rates = m_rates->latest(QStringLiteral("EUR"));
}

// Connects to the environment's rate source, or to none in a demo. It can be called as often as
// needed: an unchanged source keeps its connection.
void UnitConverterView::followRates()
{
    CurrencyRatesSource* source = demo() ? nullptr : m_env.services.currencyRates;
    // With no source on either side there is still work to do while an old connection is held, so
    // only the case without one returns early.
    if (source == m_rates && (source || !m_ratesConnection))
        return;
    disconnect(m_ratesConnection);
    m_rates = source;
    if (source)
        m_ratesConnection = connect(source, &CurrencyRatesSource::ratesChanged, this, [this] {
            // A hidden tile skips the news; showEvent() calls syncModel() and picks up the latest
            // rates then.
            if (isVisible()) {
                syncModel();
                relayout();
            }
        });
}

// Takes a new environment and works out what it changes: motion, rates, settings, instance, own
// units and typing focus. The old focus state has to be read before m_env is replaced, or its loss
// could not be noticed below.
void UnitConverterView::setEnvironment(const ViewEnvironment& environment)
{
    const bool wasKey = m_env.widgetKeyboardFocus.isKey;
    m_env = environment;
    followEnvironment(m_motion, m_env);
    followRates();
    syncModel();
    // Another instance means another remembered state, so category, units and amount are restored
    // anew. appear() also updates m_ownCount, which keeps the check below from treating the new
    // instance's units as an edit.
    if (m_restoredFor && (!instance() || instance()->id != *m_restoredFor) && isVisible())
        appear();
    const int own = int(m_model.ownUnits().size());
    // Only the number of own units is compared, so a new name or factor keeps the chosen units and
    // reaches the figures through syncModel() and relayout().
    if (own != m_ownCount) {
        m_ownCount = own;
        if (m_model.followOwnUnits())
            unitsChanged();
    }
    // The panel stopped taking typing: what was typed is taken.
    if (m_editing && wasKey && !m_env.widgetKeyboardFocus.isKey)
        commitEdit();
    relayout();
}

// Starts over from the stored state, in the same order as the constructor. It leaves the layout to
// its caller.
void UnitConverterView::appear()
{
    m_restoredFor = instance() ? std::optional<QUuid>(instance()->id) : std::optional<QUuid>(QUuid());
    m_model.restore();
    m_model.applySeedCategory();
    m_ownCount = int(m_model.ownUnits().size());
    refreshRatesIfNeeded();
    amountChanged();
}

// Catches up with whatever changed while the tile was hidden before it lays out again. Fresh
// rates, when they are due, arrive later through ratesChanged.
void UnitConverterView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    followRates();
    syncModel();
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The amount is remembered once 0.6 s after the tile first shows.
        amountChanged();
    }
    refreshRatesIfNeeded();
    relayout();
}

// The edit is committed first because that may start the save timer; the check after it then finds
// the timer running and writes the typed amount too.
void UnitConverterView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    if (m_editing)
        commitEdit();
    // A pending amount is written now rather than lost with the tile.
    if (m_save.isActive()) {
        m_save.stop();
        remember();
    }
}

void UnitConverterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Asks for rates only while the currency category is showing and live data is allowed, so the
// other categories cause no request.
void UnitConverterView::refreshRatesIfNeeded()
{
    if (m_model.category != ConversionCategory::currency || !m_env.fetchesLiveData || demo() || !m_rates)
        return;
    m_rates->refreshIfStale(QStringLiteral("EUR"), UC::rateSymbols(), QDateTime::currentDateTimeUtc(), false);
}

// Starts or restarts the wait before the amount is written. On a tile that must not remember, the
// timer never runs.
void UnitConverterView::amountChanged()
{
    if (remembers())
        m_save.start();
}

// A choice of unit is a single act, so it is written at once, without the wait used for amounts.
void UnitConverterView::unitsChanged() { remember(); }

// Writes the model's state into the stored instance. The entries are laid over the settings the
// store holds at that moment, not over the model's copy, so keys changed elsewhere are kept. When
// the model has nothing to remember, the instance stays as it is.
void UnitConverterView::remember()
{
    const WidgetInstance* i = instance();
    if (!remembers() || !i)
        return;
    // A copy, so the values written are those of this moment even if the update leads back into
    // this view.
    const UnitConverterModel model = m_model;
    m_env.gridStore->updateInstance(i->id, [&model](WidgetInstance& w) {
        if (auto s = model.remembered(w.settings.value_or(WidgetSettings())))
            w.settings = std::move(*s);
    });
}

// The common path of tabs and cycle button. The model says whether anything changed; choosing the
// category already shown does nothing.
void UnitConverterView::selectCategory(ConversionCategory c)
{
    const double before = m_model.ownValue;
    if (!m_model.selectCategory(c))
        return;
    refreshRatesIfNeeded();
    remember();
    // A new category can bring a new own amount along; only then does the save timer start as
    // well.
    if (m_model.ownValue != before)
        amountChanged();
    // A one-time note for the next relayout(), which starts the pill's slide or the symbol's pop
    // and clears it.
    m_categoryMoved = true;
    relayout();
}

// Moves on by one and wraps around: with six offered, index 5 leads to (5 + 1) % 6 = 0. A category
// no longer offered counts as index 0, so the second one follows. The list must not be empty,
// because its size is the divisor.
void UnitConverterView::nextCategory()
{
    const QList<ConversionCategory> offered = m_model.availableCategories();
    const int i = std::max<int>(0, int(offered.indexOf(m_model.category)));
    selectCategory(offered[(i + 1) % offered.size()]);
}

void UnitConverterView::swapUnits()
{
    m_model.swapUnits();
    // The angle keeps growing, 180, 360, 540, so each swap turns the same way. Going back to 0
    // would make every second one turn backwards.
    m_swapRotation += 180;
    remember();
    relayout();
}

// Used by the buttons and by screen readers. The limit is checked here again because a screen
// reader's step does not pass through the dimmed button.
void UnitConverterView::step(int sign)
{
    if (!m_model.canStep(sign))
        return;
    m_model.stepBy(sign);
    amountChanged();
    relayout();
}

void UnitConverterView::choosePreset(double value)
{
    m_model.ownValue = value;
    amountChanged();
    relayout();
}

// Sets one side of the conversion. The index comes from a menu that may have been opened before
// the list changed, so it is checked against the current units first.
void UnitConverterView::chooseUnit(bool source, int index)
{
    int& slot = source ? m_model.fromUnit : m_model.toUnit;
    if (index < 0 || index >= m_model.currentUnits().size())
        return;
    // Choosing the unit already set causes no write to the store.
    if (slot != index) {
        slot = index;
        remember();
    }
    relayout();
}

void UnitConverterView::openUnitMenu(bool source)
{
    // An earlier menu is removed through the event loop, since this call may come while that menu
    // is still handling an event.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(source ? QStringLiteral("fromMenu") : QStringLiteral("toMenu"));
    m_menu->setAccessibleName(source ? L(QStringLiteral("controls.fromUnit"), QStringLiteral("From unit"))
                                     : L(QStringLiteral("controls.toUnit"), QStringLiteral("To unit")));
    const UnitList list = m_model.currentUnits();
    const int selected = source ? m_model.sourceIndex() : m_model.targetIndex();
    for (int i = 0; i < list.size(); ++i) {
        QAction* a = m_menu->addAction(list[i].name);
        a->setCheckable(true);
        a->setChecked(i == selected);
        // The action captures the side and the index by value, because the loop variable is gone
        // when the menu is used.
        connect(a, &QAction::triggered, this, [this, source, i] { chooseUnit(source, i); });
    }
    // The menu opens under the drawn picker. Should the layout have no such part, it opens at the
    // mouse pointer.
    const auto frame = m_layout.frame(source ? QStringLiteral("from") : QStringLiteral("to"));
    const QPoint at = frame ? mapToGlobal(frame->bottomLeft().toPoint()) : QCursor::pos();
    m_menu->popup(at);
}

// Starts typing in the box. It is refused in demos, without live data and where the host offers no
// keyboard focus, as the field could not take keys there.
void UnitConverterView::beginEdit()
{
    if (m_editing || !m_env.fetchesLiveData || demo() || !m_env.widgetKeyboardFocus.isAvailable)
        return;
    // setText() does not emit textEdited, so filling the field changes neither the amount nor the
    // save timer.
    m_field->setText(Formatters::trimmed(m_model.amount(), 4, false));
    m_field->selectAll();
    m_editing = true;
    m_env.widgetKeyboardFocus.begin();
    relayout();
    // Focus is set on the next turn of the event loop, after the click and the change of keyboard
    // focus have been dealt with. Editing may have ended by then, so the flag is asked again.
    QTimer::singleShot(0, this, [this] {
        if (!m_editing)
            return;
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
    });
}

// Takes the typed text and closes the field. Return, loss of focus, a panel that stops taking keys
// and hiding the tile all end here. A text that is no number leaves the last good amount standing.
void UnitConverterView::commitEdit()
{
    if (const auto v = UC::parseAmount(m_field->text())) {
        m_model.setAmount(*v);
        amountChanged();
    }
    endEditing();
}

// Sets an amount given from outside, such as by a screen reader. Infinite and NaN values are
// dropped, and a value that the clamp brings back to the current amount causes no save and no
// layout.
void UnitConverterView::enterAmount(double value)
{
    if (!std::isfinite(value))
        return;
    const double before = m_model.amount();
    m_model.setAmount(value);
    if (m_model.amount() == before)
        return;
    amountChanged();
    relayout();
}

// Only closes the field. Amounts read while typing are already in the model and stay there.
void UnitConverterView::cancelEdit() { endEditing(); }

void UnitConverterView::endEditing()
{
    if (!m_editing)
        return;
    // The flag is cleared before the field is hidden: hiding a focused field sends FocusOut, and
    // eventFilter() would otherwise commit the text a second time, even after Escape.
    m_editing = false;
    m_field->hide();
    m_env.widgetKeyboardFocus.end();
    relayout();
}

// Watches the field while typing. Escape is swallowed so that nothing further up reacts to it,
// while FocusOut is passed on after the commit because the field needs it too.
bool UnitConverterView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && m_editing) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelEdit();
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            commitEdit();
    }
    return LaidOutTileView::eventFilter(watched, event);
}

// The first call of a drag keeps the amount it began with. As dx is the whole distance so far,
// every move is worked out from that base; using the current amount would add the same distance
// again and again.
void UnitConverterView::scrubTo(double dx)
{
    if (!m_dragBase)
        m_dragBase = m_model.amount();
    const double before = m_model.ownValue;
    m_model.scrub(*m_dragBase, dx);
    // Moves too small to change the amount neither restart the save timer nor lay out the tile.
    if (m_model.ownValue != before) {
        amountChanged();
        relayout();
    }
}

// Without this the next drag would start from the amount of the last one.
void UnitConverterView::endScrub() { m_dragBase.reset(); }

// Rebuilds the whole tile from the model: reads where the pill stands, runs the layout, gives the
// pill its new place, then moves the input widgets. The pill's old place has to be read first,
// because its rectangles are replaced further down.
void UnitConverterView::relayout()
{
    ConverterLayout l{m_model, TileTheme::resolve(m_env)};
    const auto typing = m_model.settings ? UnitConverterOptions::typingSeed().stored(*m_model.settings) : std::nullopt;
    l.typingSeed = typing && !typing->isEmpty();
    l.editing = m_editing;
    l.swapRotation = m_swapRotation;
    l.motion = &m_motion;
    l.film = FilmState::of(m_env);
    l.pill = m_pill;
    // Reads the note and clears it in one step, so that later layouts, for instance on resize, do
    // not start the slide again.
    const bool moved = std::exchange(m_categoryMoved, false);
    // Looks the animation up without creating it. Before the tabs have been built for the first
    // time there is none, and k = 1 then means the pill is at its target.
    const auto slide = std::dynamic_pointer_cast<AnimatedValue>(m_motion.existing(QStringLiteral("pill")));
    // Where the pill stands now, moving or not: a change mid-slide starts from there.
    const double k = slide ? slide->value() : 1;
    const QRectF& a = m_pill->from.isEmpty() ? m_pill->to : m_pill->from;
    // The same blend as in the canvas of tabs(): from left 10 to left 50 with k = 0.25 gives 20.
    const QRectF shown(a.topLeft() + (m_pill->to.topLeft() - a.topLeft()) * k, a.size() + (m_pill->to.size() - a.size()) * k);
    // Has to happen before the body is built, since cycleButton() then aims both values at 1 and
    // so starts the animation from here.
    if (moved && compact() && !m_motion.isHeld()) {
        m_motion.part<AnimatedValue>(QStringLiteral("cycle.pop"))->jumpTo(0.5);
        m_motion.part<AnimatedValue>(QStringLiteral("cycle.fade"))->jumpTo(0);
    }
    const View body = compact() ? l.wideLayout() : l.largeLayout();
    m_layout.run(body.padding(2).frame(std::max(0, width()), std::max(0, height())), size());
    // Only the large layout has these parts; in the compact one both are missing and the pill is
    // left as it was.
    const auto strip = m_layout.frame(QStringLiteral("pill"));
    const auto tab = m_layout.frame(tabPart(m_model.category));
    if (strip && tab) {
        // Measured from the corner of the strip, because the pill's canvas adds its own origin
        // again while painting.
        const QRectF to = tab->translated(-strip->topLeft());
        // A slide needs a change of category, an earlier place and an animation. It starts from
        // the place seen just now, so a second change in mid-slide does not make the pill jump.
        if (moved && !m_pill->to.isEmpty() && slide) {
            m_pill->from = shown;
            m_pill->to = to;
            slide->jumpTo(0);
            slide->setTarget(1, ValueMotion::springing(0.32, 0.8));
        } else {
            // Without a change of category the target just follows the layout. A slide under way
            // keeps its start; a resting pill drops it, so after a resize it stands at the new
            // place.
            if (!slide || !slide->movingAt(slide->now()))
                m_pill->from = QRectF();
            m_pill->to = to;
        }
    }
    placeAreas();
    updateIfChanged(); // rates that move no figure shown repaint nothing
    // Where the live checks find the parts; never the amount or the units.
    if (lcUnitConverter().isInfoEnabled() && isVisible()) {
        QString line = QStringLiteral("Unit converter tile shows %1").arg(UC::rawValue(m_model.category));
        for (const QString& id : {kAmount, QStringLiteral("tab-Temp"), QStringLiteral("swap")})
            if (const auto f = m_layout.frame(id)) {
                const QPoint at = mapTo(window(), f->center().toPoint());
                line += QStringLiteral(", %1 at %2,%3").arg(id).arg(at.x()).arg(at.y());
            }
        // Layouts are frequent, so the line is written only when it differs from the last one.
        if (line != m_logged) {
            m_logged = line;
            qCInfo(lcUnitConverter, "%s", qPrintable(line));
        }
    }
}

// Lays the input widgets over the drawn parts. One list serves both layouts: a part that the
// current layout lacks has no frame, is not noted as placed and is hidden by hideOthers().
void UnitConverterView::placeAreas()
{
    QSet<QString> placed;
    const auto put = [&](const QString& id, std::function<void()> action, const QString& name, bool enabled = true) {
        const auto frame = m_layout.frame(id);
        if (!frame)
            return;
        DrawnButtonArea* a = m_areas.area(id, std::move(action));
        a->setAccessibleName(name);
        a->setToolTip(name);
        // A disabled part gets an empty rectangle, so it takes no clicks, yet it counts as placed.
        a->place(enabled ? *frame : QRectF());
        placed.insert(id);
    };
    put(QStringLiteral("from"), [this] { openUnitMenu(true); }, L(QStringLiteral("controls.fromUnit"), QStringLiteral("From unit")));
    put(QStringLiteral("to"), [this] { openUnitMenu(false); }, L(QStringLiteral("controls.toUnit"), QStringLiteral("To unit")));
    put(QStringLiteral("swap"), [this] { swapUnits(); }, L(QStringLiteral("unit.swap"), QStringLiteral("Swap units")));
    put(QStringLiteral("cycle"), [this] { nextCategory(); }, L(QStringLiteral("unit.switchCategory"), QStringLiteral("Switch category")));
    put(QStringLiteral("minus"), [this] { step(-1); }, L(QStringLiteral("controls.decrease"), QStringLiteral("Decrease")),
        m_model.canStep(-1));
    put(QStringLiteral("plus"), [this] { step(1); }, L(QStringLiteral("controls.increase"), QStringLiteral("Increase")),
        m_model.canStep(1));
    for (ConversionCategory c : m_model.availableCategories()) {
        put(tabPart(c), [this, c] { selectCategory(c); }, UC::title(c));
        // The area can be missing when the tabs have never been laid out, as in a tile that has
        // only been compact.
        if (DrawnButtonArea* tab = m_areas.value(tabPart(c)))
            tab->setChosen(c == m_model.category);
    }
    const QList<double> presets = UC::presets(m_model.category);
    for (int i = 0; i < presets.size(); ++i) {
        const double v = presets[i];
        put(chipPart(i), [this, v] { choosePreset(v); }, Formatters::trimmed(v, 4, true));
    }
    m_areas.hideOthers(placed);

    const auto box = m_layout.frame(kAmount);
    // While typing, the press area makes way so that clicks reach the text field in the same spot.
    m_amountArea->setVisible(box && !m_editing);
    if (box)
        m_amountArea->setGeometry(box->toAlignedRect());
    // value() gives an empty unit, and so an empty name, when the list does not hold the index.
    m_amountArea->setAccessibleName(m_model.currentUnits().value(m_model.sourceIndex()).name);
    m_amountArea->setAccessibleDescription(Formatters::trimmed(m_model.amount(), 4, true));
    accessible::valueChanged(m_amountArea, m_model.amount());
    if (m_editing && box) {
        // These sizes have to match those given to valueBox() in wideLayout() and largeLayout(),
        // or the figure would change size when typing starts.
        const double fontSize = compact() ? 13 : 15;
        QFont f = QFont(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
        f.setBold(true);
        f.setPixelSize(int(fontSize));
        m_field->setFont(f);
        QPalette pal = m_field->palette();
        const Theme t = TileTheme::resolve(m_env);
        pal.setColor(QPalette::Text, t.textPrimary.toQColor());
        // The field has no ground of its own, so the plate drawn under it remains visible while
        // typing.
        pal.setColor(QPalette::Base, Qt::transparent);
        m_field->setPalette(pal);
        m_field->setGeometry(box->adjusted(4, 2, -4, -2).toAlignedRect());
        m_field->show();
    }
}

} // namespace qv
