#pragma once

#include "ConfigSection.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {

// The content of the settings window: for now a shell that names the section
// shown, where the panes will go. It follows the navigation notices while it
// exists.
class ConfigWindowRoot : public QWidget {
    Q_OBJECT
public:
    explicit ConfigWindowRoot(std::function<void()> onShowDesktop = {},
                              std::optional<ConfigSection> initialSelection = std::nullopt,
                              QWidget* parent = nullptr);
    ~ConfigWindowRoot() override;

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
};

} // namespace qv
