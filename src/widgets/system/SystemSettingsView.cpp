/*
 * Builds the settings panel for the System tile: a heading, a grid of metric buttons, two to a
 * row, and a hint about GPU load. The stored option text is what counts: a click reads it, works
 * out the new set, writes it back through the binding and then sets the buttons' checks from what
 * is stored. The buttons paint themselves from their own checked state, so refresh() must follow a
 * write.
 */
#include "widgets/system/SystemSettingsView.h"

#include "kit/Symbol3D.h"
#include "parts/InsettableShape.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/system/SystemOptions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

QString symbolOf(SysMetric m)
{
    switch (m) {
    case SysMetric::cpu: return QStringLiteral("cpu");
    case SysMetric::gpu: return QStringLiteral("cpu.fill");
    case SysMetric::ram: return QStringLiteral("memorychip");
    case SysMetric::disk: return QStringLiteral("internaldrive");
    }
    return {};
}

// One metric's toggle: symbol, name and check mark on a plate in the
// metric's colour when it is on.
class MetricToggle : public QAbstractButton {
public:
    MetricToggle(SysMetric metric, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_metric(metric)
        , m_chrome(chrome)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setText(SystemMetrics::label(metric));
        setAccessibleName(text());
        setObjectName(QStringLiteral("metric.") + SystemMetrics::raw(metric));
    }
    QSize sizeHint() const override { return {120, 30}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        const QColor tint = SystemMetrics::baseTint(m_metric);
        const QColor primary = m_chrome.textPrimary.toQColor(), secondary = m_chrome.textSecondary.toQColor();
        // Inset by half a pixel so that the outline, 1 px wide, covers whole pixels and stays
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        PlateMaterial{InsettableShape::rounded(8), QBrush(on ? TileTheme::withOpacity(tint, 0.16) : QColor::fromRgbF(0, 0, 0, 0.2f)), true, 2, 1,
                      devicePixelRatioF()}
            .paint(p, size());
        p.setPen(QPen(on ? TileTheme::withOpacity(tint, 0.5) : TileTheme::withOpacity(m_chrome.separator.toQColor(), 0.3), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(InsettableShape::continuousRoundedRect(r, 8));
        const QColor fg = on ? primary : secondary;
        const double cy = height() / 2.0;
        kit::Symbol3DPictures::paint(p, symbolOf(m_metric), 11, QRectF(10, cy - 7, 14, 14), QBrush(fg));
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(fg);
        p.drawText(QRectF(30, 0, width() - 60, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        kit::Symbol3DPictures::paint(p, on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 12,
                                     QRectF(width() - 26, cy - 8, 16, 16), QBrush(on ? tint : TileTheme::withOpacity(secondary, 0.5)));
    }

private:
    SysMetric m_metric;
    Theme m_chrome;
};

} // namespace

SystemSettingsView::SystemSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* heading = new QLabel(L(QStringLiteral("system.metrics"), QStringLiteral("Metrics")), this);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(chrome.textPrimary.toQColor().name()));
    stack->addWidget(heading);
    stack->addSpacing(8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (SysMetric m : SystemMetrics::all()) {
        auto* b = new MetricToggle(m, chrome, this);
        // setChecked() does not emit clicked, so refresh() can set the checks without calling
        // toggle() again. When this runs, the click has already flipped the button's own check.
        connect(b, &QAbstractButton::clicked, this, [this, m] { toggle(m); });
        // The count before the button is added gives its cell: the third button finds 2, so it
        // goes to row 1, column 0.
        grid->addWidget(b, int(m_buttons.size()) / 2, int(m_buttons.size()) % 2);
        m_buttons.push_back(b);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("system.gpuNote"),
                                  QStringLiteral("GPU load is published only by some graphics drivers. It shows \u201C\u2014\u201D when unavailable.")),
                                chrome, this));
    stack->addStretch(1);
    refresh();
}

QSet<SysMetric> SystemSettingsView::selected() const
{
    const WidgetInstance i = m_instance.get ? m_instance.get() : WidgetInstance{};
    const QList<SysMetric> list = SystemMetrics::parse(SystemOptions::metrics().text(&i));
    return QSet<SysMetric>(list.begin(), list.end());
}

QString SystemSettingsView::toggled(const QSet<SysMetric>& selected, SysMetric metric)
{
    // Works on a copy. With {cpu, ram}, toggling ram gives {cpu}; with {ram} alone it empties the
    // set, so ram is put back. A QSet has no fixed order, so the order of the names written has to
    // come from join().
    QSet<SysMetric> set = selected;
    if (set.contains(metric))
        set.remove(metric);
    else
        set.insert(metric);
    // The last metric stays on.
    if (set.isEmpty())
        set.insert(metric);
    return SystemMetrics::join(QList<SysMetric>(set.begin(), set.end()));
}

void SystemSettingsView::toggle(SysMetric metric)
{
    bind(m_instance, SystemOptions::metrics()).set(toggled(selected(), metric));
    // Needed even when the stored value stays the same: clicking the last metric unchecks its
    // button, and this checks it again.
    refresh();
}

QAbstractButton* SystemSettingsView::button(SysMetric metric) const
{
    // The buttons were added in the order of SystemMetrics::all(), so this lookup needs that order
    // to match the enum's values. An index outside the list gives null, which refresh() tests for.
    return m_buttons.value(int(metric));
}

void SystemSettingsView::refresh()
{
    const QSet<SysMetric> on = selected();
    for (SysMetric m : SystemMetrics::all())
        if (QAbstractButton* b = button(m))
            b->setChecked(on.contains(m));
}

} // namespace qv
