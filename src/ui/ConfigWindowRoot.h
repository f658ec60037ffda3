#pragma once

#include "ConfigSection.h"
#include "model/WidgetDefinition.h"
#include "ui/detail/WidgetDetailPane.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {

// The content of the settings window: names the section shown and, for a
// widget section, hosts that kind's page (its preview, placement and
// settings). It follows the navigation notices while it exists.
class ConfigWindowRoot : public QWidget {
    Q_OBJECT
public:
    explicit ConfigWindowRoot(std::function<void()> onShowDesktop = {},
                              std::optional<ConfigSection> initialSelection = std::nullopt,
                              QWidget* parent = nullptr);
    ~ConfigWindowRoot() override;

    // The stores a kind's page works on; the application hands them over at
    // start-up, since they live above this layer. Without them a widget
    // section shows its title only.
    static void setDetailContext(std::optional<WidgetDetailPane::Context> context);

    // The section shown last; the widget section of "clock" at first.
    static ConfigSection lastSelection();
    static void setLastSelection(const ConfigSection& section);

    // Shows a section and remembers it; appearance and layouts are pages of
    // the general section ("quorvane.settings.page").
    void select(const ConfigSection& section, std::optional<QUuid> instanceID = std::nullopt);
    ConfigSection selection() const { return m_selection; }
    std::optional<QUuid> focusedInstance() const { return m_instance; }

signals:
    void selectionChanged();

private:
    void observeNotices();

    std::function<void()> m_onShowDesktop;
    ConfigSection m_selection;
    std::optional<QUuid> m_instance;
    QLabel* m_title = nullptr;
    QWidget* m_pane = nullptr;
};

} // namespace qv
