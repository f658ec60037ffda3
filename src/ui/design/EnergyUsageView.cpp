/*
 * Shows the meter's figures in two columns with a memory line below, and ties the meter's live
 * sampling to the view's visibility. The constructor builds the labels empty; refresh() then fills
 * them, once at the end of construction and again at every change the meter signals. Texts and
 * curve points come from EnergyFigures, so this code only places and paints them. The meter is
 * held by reference and has to outlive the view, whose destructor may still call it.
 */
#include "EnergyUsageView.h"

#include "DesignParts.h"
#include "ui/kit/SymbolMark.h"
#include "EnergyFigures.h"
#include "kit/SymbolLibrary.h"
#include "services/energy/AppEnergyMeter.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qv {

namespace {

// One path through the readings, stroked once in the accent.
class EnergySparkline : public QWidget {
public:
    EnergySparkline(const QColor& accent, QWidget* parent) : QWidget(parent), m_accent(accent)
    {
        setObjectName(QStringLiteral("energySparkline"));
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setReadings(const QList<double>& readings)
    {
        m_readings = readings;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QList<QPointF> points = EnergyFigures::sparkline(m_readings, QSizeF(size()));
        // A line needs two points, and first() below must not be called on an empty list.
        if (points.size() < 2)
            return;
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_accent, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(path);
    }

private:
    QColor m_accent;
    QList<double> m_readings;
};

QFont energyValueFont()
{
    QFont f = UI::roundedFont(24);
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

EnergyUsageView::EnergyUsageView(AppEnergyMeter& meter, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_meter(meter)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("energyUsage"));
    const QColor primary = UI::color(chrome.textPrimary);
    const QColor secondary = UI::color(chrome.textSecondary);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(UI::label(L(QStringLiteral("energy.usage.title"), QStringLiteral("What Quorvane uses on this computer")),
                                UI::Text::row(), primary, this, true));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(12);
    // Builds one column: title, value, optional line, detail. The value label is handed back
    // through the reference, so the member is null until this has run; detail and line arrive
    // without a parent and are given to the box here.
    auto figure = [&](const QString& title, QLabel*& value, QLabel* detail, QWidget* line) {
        auto* box = new QWidget(this);
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(UI::label(title, UI::font(10.5, QFont::DemiBold), secondary, box, true));
        value = UI::label(QString(), energyValueFont(), primary, box);
        stack->addWidget(value);
        if (line) {
            line->setParent(box);
            stack->addWidget(line);
        }
        detail->setParent(box);
        stack->addWidget(detail);
        stack->addStretch(1);
        figures->addWidget(box, 1, Qt::AlignTop);
    };
    auto* sparkline = new EnergySparkline(UI::color(chrome.accent), nullptr);
    m_liveLine = sparkline;
    figure(L(QStringLiteral("energy.usage.open"), QStringLiteral("With this window open")), m_liveValue,
           UI::label(L(QStringLiteral("energy.usage.openNote"),
                       QStringLiteral("The previews here are drawn live, so this is the high figure.")),
                     UI::Text::hint(), secondary, nullptr, true),
           sparkline);
    // Has to follow the figure() call above, which creates the label.
    m_liveValue->setObjectName(QStringLiteral("energyLive"));
    // Created before figure() because refresh() changes this text later, while the live column's
    // note stays fixed.
    m_closedDetail = UI::label(QString(), UI::Text::hint(), secondary, nullptr, true);
    figure(L(QStringLiteral("energy.usage.closed"), QStringLiteral("Desktop, window closed")), m_closedValue, m_closedDetail,
           nullptr);
    m_closedValue->setObjectName(QStringLiteral("energyClosed"));
    column->addLayout(figures);
    auto* memory = new QHBoxLayout;
    memory->setSpacing(5);
    memory->addWidget(symbolBox(QStringLiteral("memorychip"), secondary, 15, this));
    m_memory = UI::label(QString(), UI::Text::hint(), secondary, this);
    m_memory->setObjectName(QStringLiteral("energyMemory"));
    memory->addWidget(m_memory, 1);
    column->addLayout(memory);
    connect(&m_meter, &AppEnergyMeter::changed, this, &EnergyUsageView::refresh);
    // Comes last, since it writes to every label made above without checking for null.
    refresh();
}

EnergyUsageView::~EnergyUsageView()
{
    // A QWidget that is destroyed while visible no longer reaches this class's hideEvent(), so the
    // stop has to happen here. The flag keeps a view that was never shown, or is already hidden,
    // from stopping a sampling it does not hold.
    if (m_sampling)
        m_meter.stopLive();
}

QString EnergyUsageView::liveValue() const { return m_liveValue->text(); }
QString EnergyUsageView::closedValue() const { return m_closedValue->text(); }
QString EnergyUsageView::closedDetail() const { return m_closedDetail->text(); }
QString EnergyUsageView::memoryText() const { return m_memory->text(); }
// isHidden() reads the line's own flag, as set by refresh(). isVisible() would also be false
// whenever the window itself is not shown.
QWidget* EnergyUsageView::sparkline() const { return m_liveLine->isHidden() ? nullptr : m_liveLine; }

void EnergyUsageView::refresh()
{
    m_liveValue->setText(EnergyFigures::percent(m_meter.live()));
    // The cast holds because the constructor stores nothing but an EnergySparkline in m_liveLine;
    // putting another widget there would break it.
    static_cast<EnergySparkline*>(m_liveLine)->setReadings(m_meter.liveHistory());
    // The same limit of two as in the sparkline's paintEvent(). Below it the widget is hidden, so
    // its 22 pixels of height leave the layout too.
    m_liveLine->setVisible(m_meter.liveHistory().size() >= 2);
    if (const auto& closed = m_meter.closedAverage()) {
        m_closedValue->setText(EnergyFigures::percent(closed->cpuPercent));
        m_closedDetail->setText(EnergyFigures::closedNote(closed->seconds));
    } else {
        // Without a closed span there is no average yet: a dash stands for the value and the note
        // tells how to get one.
        m_closedValue->setText(QStringLiteral("\u2013"));
        m_closedDetail->setText(L(QStringLiteral("energy.usage.closedNone"),
                                  QStringLiteral("Close this window for a while and open it again to see it.")));
    }
    m_memory->setText(EnergyFigures::memoryLine(m_meter.memoryMB()));
}

void EnergyUsageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_meter.startLive();
    // Set together with startLive() and cleared together with stopLive(), so that the destructor
    // knows whether a stop is still owed.
    m_sampling = true;
}

void EnergyUsageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_meter.stopLive();
    m_sampling = false;
}

} // namespace qv
