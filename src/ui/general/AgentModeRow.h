#pragma once

#include "look/Theme.h"

#include <QWidget>

namespace qv {

class Preferences;

// Widgets in a background process of their own: the switch stores the
// choice at once; while it differs from how this process runs, a row offers
// to restart the pair now.
class AgentModeRow : public QWidget {
    Q_OBJECT
public:
    // `running`: this process runs split (agent or settings role).
    AgentModeRow(Preferences& preferences, bool running, const Theme& chrome, QWidget* parent = nullptr);
    QWidget* restartRow() const { return m_restart; }

private:
    QWidget* m_restart = nullptr;
};

} // namespace qv
