/*
 * Presents a run of forecast items to assistive technology, while the widget itself lets the mouse
 * through. The accessible object keeps no copy: it asks the part for its values and index on each
 * query. A request to move goes through choose(), which only emits chosen; current() follows once
 * setItems() is called with the new index.
 */
#include "widgets/weather/WeatherForecastPart.h"

#include "widgets/weather/WeatherTileModel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>

namespace qv {

namespace {

// Two or more items: a slider whose spoken value is the item's text; one item: its text.
class ForecastPartAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ForecastPartAccessible(WeatherForecastPart* part)
        : QAccessibleWidget(part, QAccessible::Slider)
    {
    }
    QAccessible::Role role() const override
    {
        return part()->values().size() >= 2 ? QAccessible::Slider : QAccessible::StaticText;
    }
    WeatherForecastPart* part() const { return static_cast<WeatherForecastPart*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: with two bases, the value interface sits at another address than the
        // object, and void* would lose that.
        if (t == QAccessible::ValueInterface && part()->values().size() >= 2)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && !part()->values().isEmpty())
            return part()->values().value(part()->current());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return part()->current(); }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // A value that isn't a number is ignored.
        if (ok)
            part()->choose(v);
    }
    // Values are item indexes: seven items span 0 to 6, and an empty part gives 0.
    QVariant maximumValue() const override { return std::max<int>(int(part()->values().size()) - 1, 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
    // One item on or back, as the pointer moves along the part.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (part()->values().size() >= 2)
            names << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
        return names;
    }
    void doAction(const QString& name) override
    {
        const int last = int(part()->values().size()) - 1;
        if (last < 1 || (name != increaseAction() && name != decreaseAction())) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // Clamped at the ends: increasing from 6 of seven items chooses 6 again.
        part()->choose(std::clamp(part()->current() + (name == increaseAction() ? 1 : -1), 0, last));
    }
};

QAccessibleInterface* forecastAccessible(const QString& className, QObject* object)
{
    // Qt asks the factory about other classes too; a null result leaves those to Qt's own
    // handling.
    if (className == QLatin1String("qv::WeatherForecastPart") && object && object->isWidgetType()) {
        return new ForecastPartAccessible(static_cast<WeatherForecastPart*>(object));
    }
    return nullptr;
}

} // namespace

WeatherForecastPart::WeatherForecastPart(const QString& id, QWidget* parent)
    : QWidget(parent)
{
    // The factory is process-wide, so the static installs it once, with the first part created.
    static const bool installed = [] {
        QAccessible::installFactory(forecastAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(id);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void WeatherForecastPart::setItems(const QString& label, const QStringList& values, std::optional<int> index)
{
    // The items first: a name change may already be read out.
    m_values = values;
    m_index = index;
    if (accessibleName() != label)
        setAccessibleName(label);
}

int WeatherForecastPart::current() const
{
    if (!m_index)
        return 0;
    // The index may exceed a shorter list: 6 with three items reads as 2, and with none as 0.
    return std::clamp(*m_index, 0, std::max<int>(int(m_values.size()) - 1, 0));
}

void WeatherForecastPart::choose(double value)
{
    // Without a matching item nothing is emitted.
    const auto item = WeatherTileModel::sliderItem(value, int(m_values.size()));
    if (item)
        emit chosen(*item);
}

} // namespace qv
