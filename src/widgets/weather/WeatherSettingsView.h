#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/PlaceSettingsView.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QLabel>

namespace qv {

class AppSettings;
class LiveAnimationCard;
class SegmentedSelector;
class SettingsToggle;
class WeatherService;

// One scene chip: a condition (or "auto") with its symbol, as a plate.
class WeatherSceneChip : public QAbstractButton {
    Q_OBJECT
public:
    WeatherSceneChip(const QString& id, const QString& symbol, const QString& title, const Theme& chrome,
                     QWidget* parent = nullptr);
    const QString& chipId() const { return m_id; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override { return {64, 48}; }
    QSize minimumSizeHint() const override { return {40, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    QString m_symbol;
    Theme m_chrome;
    bool m_selected = false;
};

// The look of the sky behind a weather tile: the animation style, the scene
// (the real weather or one condition) and how strongly the backdrop is drawn.
class WeatherSceneOptions : public QWidget {
    Q_OBJECT
public:
    explicit WeatherSceneOptions(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 QWidget* parent = nullptr);

    SegmentedSelector* styleSelector() const { return m_style; }
    SegmentedSelector* backdropSelector() const { return m_backdrop; }
    QLabel* styleNote() const { return m_styleNote; }
    const QList<WeatherSceneChip*>& chips() const { return m_chips; }
    // "auto" or the manual condition in effect.
    QString scene() const;

private:
    void refresh();

    WidgetInstanceBinding m_instance;
    SegmentedSelector* m_style = nullptr;
    SegmentedSelector* m_backdrop = nullptr;
    QLabel* m_styleNote = nullptr;
    QList<WeatherSceneChip*> m_chips;
};

// The weather tile's live card: the switch that keeps the scene moving; the
// prominent form carries the scene options.
LiveAnimationCard* weatherLiveCard(const WidgetInstanceBinding& instance, bool prominent, AppSettings& settings,
                                   const Theme& chrome, QWidget* parent);

// The weather widget's settings: the scene, the background, the dry-window
// button, this computer or a chosen city, the units and where the data comes
// from. Every change is one write of the whole instance.
class WeatherSettingsView : public QWidget {
    Q_OBJECT
public:
    // `liveCardHoisted`: the host shows the live card itself.
    explicit WeatherSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 PlaceSettingsView::Search search = {}, bool liveCardHoisted = false,
                                 QWidget* parent = nullptr);

    static QString attributionAddress();
    // The service of this computer's place that the notes read and the buttons
    // ask: the shared one, unless a test hands its own.
    void useService(WeatherService& service);

    // The selector of "sky", "loc" or "units".
    SegmentedSelector* selector(const QString& key) const;
    SettingsToggle* dryToggle() const { return m_dry; }
    PlaceSettingsView* place() const { return m_place; }
    LiveAnimationCard* liveCard() const { return m_card; }
    WeatherSceneOptions* sceneOptions() const { return m_scene; }
    QAbstractButton* attribution() const { return m_attribution; }
    // This computer's items: the approximate or missing place and the consent.
    QLabel* locationNote() const { return m_locationNote; }
    QAbstractButton* retryButton() const { return m_retry; }
    QAbstractButton* allowButton() const { return m_allow; }
    QAbstractButton* accessButton() const { return m_access; }
    QLabel* deniedNote() const { return m_denied; }
    QAbstractButton* deniedButton() const { return m_askAgain; }

private:
    QWidget* thisComputer(QWidget* parent);
    void refreshThisComputer();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    AppSettings* m_settings = nullptr;
    WeatherService* m_service = nullptr;
    LiveAnimationCard* m_card = nullptr;
    WeatherSceneOptions* m_scene = nullptr;
    QList<SegmentedSelector*> m_selectors;
    SettingsToggle* m_dry = nullptr;
    PlaceSettingsView* m_place = nullptr;
    QAbstractButton* m_attribution = nullptr;
    QPointer<QLabel> m_locationNote;
    QPointer<QWidget> m_retryBox;
    QPointer<QAbstractButton> m_retry;
    QPointer<QWidget> m_askRow;
    QPointer<QAbstractButton> m_allow;
    QPointer<QAbstractButton> m_access;
    QPointer<QLabel> m_askHint;
    QPointer<QLabel> m_denied;
    QPointer<QAbstractButton> m_askAgain;
};

// What a widget's detail page shows for the weather: under its size bar the
// live card in its prominent form, carrying the scene options (`settings`:
// none reads the standard preferences), and in its options the settings view
// without the card.
QWidget* weatherPageLiveCard(const WidgetInstanceBinding& instance, AppSettings* settings,
                             const Theme& chrome = Theme::appChrome());
QWidget* weatherHoistedOptions(const WidgetInstanceBinding& instance, AppSettings* settings,
                               const Theme& chrome = Theme::appChrome());

} // namespace qv
