/*
 * Lets the user edit one widget instance's electricity price as text in the interface locale. The
 * constructor fills the field through shown() from the stored price or the default, and leaving
 * the field or pressing Return runs commit(). That parses the text, writes an accepted value back
 * through the binding and refills the field either way, so the visible text and the stored setting
 * meet again after each edit.
 */
#include "widgets/energy/EnergyPriceSettings.h"

#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "widgets/energy/EnergyWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace qv {

EnergyPriceSettings::EnergyPriceSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    setObjectName(QStringLiteral("energySettings"));
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    const QString title = L(QStringLiteral("energy.price"), QStringLiteral("Electricity price per kWh (%@)"))
                              .replace(QLatin1String("%@"), EnergyWidget::currencySymbol());
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("pricePerKWh"));
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFixedWidth(86);
    m_field->setAccessibleName(title);
    const WidgetInstance current = m_instance.get();
    m_field->setText(shown(EnergyWidget::price(current.settings ? &*current.settings : nullptr)));
    connect(m_field, &QLineEdit::editingFinished, this, &EnergyPriceSettings::commit);
    stack->addWidget(new OptionRow(title, m_field, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("energy.price.hint"),
                                  QStringLiteral("Used to estimate the cost of today's measured consumption.")),
                                chrome, this));
}

QString EnergyPriceSettings::shown(double price)
{
    const QLocale locale = Localization::locale();
    QString text = locale.toString(price, 'f', 4);
    // Trailing zeros beyond the second fraction digit go.
    const QString point = locale.decimalPoint();
    // toString gave four fraction digits, and at least two stay: 0.35 goes from "0.3500" to "0.35"
    // and 12 from "12.0000" to "12.00", while 0.1234 keeps all four.
    const qsizetype dot = text.lastIndexOf(point);
    if (dot >= 0)
        while (text.size() > dot + point.size() + 2 && text.endsWith(locale.zeroDigit()))
            text.chop(1);
    return text;
}

void EnergyPriceSettings::commit()
{
    const QLocale locale = Localization::locale();
    bool ok = false;
    const double value = locale.toDouble(m_field->text().trimmed(), &ok);
    WidgetInstance instance = m_instance.get();
    if (ok) {
        if (const auto text = EnergyWidget::storedPrice(value)) {
            // Starts from the settings already there, so other keys survive the insert.
            WidgetSettings settings = instance.settings.value_or(WidgetSettings{});
            settings.insert(QStringLiteral("pricePerKWh"), *text);
            instance.settings = settings;
            m_instance.set(instance);
        }
    }
    // After a rejected entry the instance is unchanged, so the earlier price, or the default,
    // replaces what was typed.
    m_field->setText(shown(EnergyWidget::price(instance.settings ? &*instance.settings : nullptr)));
}

} // namespace qv
