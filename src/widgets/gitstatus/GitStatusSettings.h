#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace qv {

class KitButton;

// Git Project settings: "Choose Folder…", the chosen folder (home as "~")
// and what the widget reads. Choosing a folder stores its path and drops an
// older folder reference.
class GitStatusSettings : public QWidget {
    Q_OBJECT
public:
    // Chooses one folder; empty when cancelled. Tests hand their own (none: the dialog again).
    using Chooser = std::function<QString(QWidget* parent)>;
    static void setChooserForTests(Chooser chooser);

    explicit GitStatusSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               QWidget* parent = nullptr);

    KitButton* chooseButton() const { return m_choose; }
    QLabel* pathLabel() const { return m_path; }
    QLabel* hint() const { return m_hint; }
    void choose();

private:
    void refresh();

    WidgetInstanceBinding m_instance;
    KitButton* m_choose = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_hint = nullptr;
    bool m_inaccessible = false;
};

} // namespace qv
