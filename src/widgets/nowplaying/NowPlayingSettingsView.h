#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

class SegmentedSelector;

// Now Playing settings: live or demo playback, the demo's player, and the
// accent tint (match the cover, lend the player's colour, keep the theme),
// each writing one key only when the user picks an option.
class NowPlayingSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit NowPlayingSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    SegmentedSelector* selector(const QString& key) const;
    // The source row and its note show only in the manual mode.
    bool showsSource() const;

private:
    void showMode(const QString& mode);

    QList<SegmentedSelector*> m_selectors;
    QWidget* m_sourceRow = nullptr;
    QLabel* m_manualNote = nullptr;
    QLabel* m_liveNote = nullptr;
};

} // namespace qv
