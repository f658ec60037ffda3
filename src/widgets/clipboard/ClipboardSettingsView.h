#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qv {

class ClipboardHistory;
class KitButton;

// Clipboard settings: what the tile shows, its privacy rules, how many texts
// it remembers and the button that forgets them. It keeps no options.
class ClipboardSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    QLabel* count() const { return m_count; }
    KitButton* clearButton() const { return m_clear; }

private:
    void refresh();

    QPointer<ClipboardHistory> m_history;
    QLabel* m_count = nullptr;
    KitButton* m_clear = nullptr;
};

} // namespace qv
