#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class SegmentedSelector;

// Mirror settings: the shape and whether the picture is flipped, each a
// two-way choice writing one key, and a note that the camera runs only
// while the tile is on screen.
class MirrorSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit MirrorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }

private:
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
