#pragma once

#include "look/Theme.h"
#include "ui/kit/Binding.h"
#include "ui/kit/SettingsRow.h"

#include <QAbstractButton>
#include <optional>

namespace qv {

// The kit's switch: a 32 × 20 capsule with a white knob, drawn by the kit
// (Qt has none), focusable, and a check box to assistive technologies.
class SettingsToggle : public QAbstractButton {
    Q_OBJECT
public:
    SettingsToggle(Binding<bool> isOn, const QString& title, std::optional<QColor> tint, const Theme& chrome,
                   QWidget* parent = nullptr);
    // Re-reads the binding.
    void refresh();
    QSize sizeHint() const override { return {32, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    Binding<bool> m_isOn;
    std::optional<QColor> m_tint;
    Theme m_chrome;
};

// A row whose control is a switch titled like the row.
class SettingsToggleRow : public SettingsRow {
    Q_OBJECT
public:
    SettingsToggleRow(const QString& title, const std::optional<QString>& subtitle, Binding<bool> isOn, bool divider,
                      const Theme& chrome, QWidget* parent = nullptr);
    SettingsToggle* toggle() const;
};

} // namespace qv
