#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QComboBox;

namespace qv {

class SegmentedSelector;

// Crypto settings: the coin picker, the price's currency and a note on where prices come from.
class CryptoSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CryptoSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    QComboBox* coinPicker() const { return m_coin; }
    SegmentedSelector* currency() const { return m_currency; }

private:
    QComboBox* m_coin = nullptr;
    SegmentedSelector* m_currency = nullptr;
};

} // namespace qv
