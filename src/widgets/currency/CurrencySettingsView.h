#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QPushButton;

namespace qv {

// Currencies settings: the base picker, a chip per other offered code to
// show it against the base, and where the rates come from.
class CurrencySettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CurrencySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    QComboBox* basePicker() const { return m_base; }
    // The chip of a code, none for the base.
    QPushButton* chip(const QString& code) const;
    void toggle(const QString& code);

private:
    void rebuildChips();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QComboBox* m_base = nullptr;
    QWidget* m_chipBox = nullptr;
    QGridLayout* m_chips = nullptr;
};

} // namespace qv
