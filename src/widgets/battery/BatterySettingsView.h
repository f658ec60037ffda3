#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class AppSettings;
class LiveAnimationCard;
class SegmentedSelector;

// The live switch of the liquid and the charging bolt.
LiveAnimationCard* batteryLiveCard(const WidgetInstanceBinding& instance, bool prominent, AppSettings& settings,
                                   const Theme& chrome, QWidget* parent = nullptr);

// Battery settings: the live card (unless the page shows it), the style and
// the colour mode, with their notes.
class BatterySettingsView : public QWidget {
    Q_OBJECT
public:
    explicit BatterySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 bool liveCardHoisted = false, QWidget* parent = nullptr);

    LiveAnimationCard* card() const { return m_card; }
    SegmentedSelector* styleSelector() const { return m_style; }
    SegmentedSelector* colorSelector() const { return m_color; }

    // The page's live card, in its prominent form, shown under the page's size
    // bar (the page's options then show this view without its card).
    static QWidget* pageLiveCard(const WidgetInstanceBinding& instance, AppSettings* settings,
                                 const Theme& chrome = Theme::appChrome());

private:
    AppSettings* m_settings = nullptr;
    LiveAnimationCard* m_card = nullptr;
    SegmentedSelector* m_style = nullptr;
    SegmentedSelector* m_color = nullptr;
};

} // namespace qv
