#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QLineEdit;

namespace qv {

// The Energy tile's one setting: the price of a kWh in the interface
// locale's currency. A typed value outside 0…100 or not a number is not
// stored; the field shows the stored price again.
class EnergyPriceSettings : public QWidget {
    Q_OBJECT
public:
    explicit EnergyPriceSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // The price as the field shows it: 2 to 4 fraction digits in the interface locale.
    static QString shown(double price);
    // Reads the field and stores a valid price; shows the stored one again.
    void commit();

private:
    WidgetInstanceBinding m_instance;
    QLineEdit* m_field = nullptr;
};

} // namespace qv
