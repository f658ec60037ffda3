#pragma once

#include "model/WidgetSize.h"
#include "ui/kit/SegmentedSelector.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class AppSettings;
class GridStore;
class SettingsDisclosure;
class SettingsSliderRow;
class SettingsToggleRow;
class ThemeStore;
class TickCoordinator;
class WidgetDetailModel;
class WidgetPreviewStage;
class InteractionDemoPlayer;
class WidgetInteractionCard;

// A widget kind's page in the settings window: its header, the copies
// placed, the live preview with the size picker and the place and remove
// buttons, then the kind's options, its look and its click action. While no
// copy is placed it edits a draft that placing turns into one.
class WidgetDetailPane : public QWidget {
    Q_OBJECT
public:
    // The stores the settings window hands every pane.
    struct Context {
        GridStore* grid = nullptr;
        ThemeStore* theme = nullptr;
        AppSettings* settings = nullptr;
        TickCoordinator* ticker = nullptr;
        bool dark = false;
        bool increasedContrast = false;
        bool picture = false; // drawn for a picture only (the settings views' still looks)
    };

    WidgetDetailPane(const QString& kind, const Context& context, std::function<void()> onShowDesktop = {},
                     std::optional<QUuid> focusID = std::nullopt, bool embedInScroll = true,
                     QWidget* parent = nullptr);
    ~WidgetDetailPane() override;

    // Show me brings the stage to the top of the view in this long an ease.
    static constexpr double showMeSeconds = 0.25;

    // The size a kind is first previewed and placed in.
    static WidgetSize previewSize(const QString& kind);

    WidgetDetailModel& model() const { return *m_model; }
    WidgetPreviewStage* stage() const { return m_stage; }
    WidgetInteractionCard* interactionCard() const { return m_interaction; }
    InteractionDemoPlayer* demoPlayer() const { return m_player; }
    // Its title is its accessible name (the button draws it beside its symbol).
    QPushButton* placeButton() const { return m_place; }
    QPushButton* removeButton() const { return m_remove; }
    QAbstractButton* sizeButton(WidgetSize size) const;
    QLabel* placementHint() const { return m_hint; }
    QWidget* copyPicker() const { return m_copies; }
    QLabel* appearanceSummary() const;
    QLabel* clickSummary() const;
    QLabel* announcement() const { return m_announcement; }
    // The kind's live card under the size bar, if it has one.
    QWidget* liveCard() const { return m_liveCard; }
    // The size row and the placement row of the bar: side by side when they
    // fit, else the placement row under the size row at the trailing edge.
    bool actionBarIsNarrow() const;

signals:
    // The page put a copy on the desktop.
    void placedOnDesktop();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildActionBar();
    QWidget* buildStyleGroup();
    QWidget* buildMoreGroup();
    QWidget* buildAppearanceRows();
    void refresh();
    void refreshCopies();
    void refreshOptions();
    void refreshLiveCard();
    void refreshClickRows();
    void placed();
    void focusSizePicker();
    // Show me plays the kind's film; pressed again it stops it.
    void toggleDemo();

    Context m_context;
    std::function<void()> m_onShowDesktop;
    QString m_kind;
    WidgetDetailModel* m_model = nullptr;
    WidgetPreviewStage* m_stage = nullptr;
    InteractionDemoPlayer* m_player = nullptr;
    WidgetInteractionCard* m_interaction = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_copies = nullptr;
    SegmentedSelector* m_sizes = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_place = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_announcement = nullptr;
    Theme m_chrome;
    QVBoxLayout* m_liveBox = nullptr;
    QPointer<QWidget> m_liveCard;
    std::optional<QUuid> m_liveFor;
    class FirstFitLayout* m_controls = nullptr;
    QWidget* m_bar = nullptr;
    QVBoxLayout* m_optionsBox = nullptr;
    QPointer<QWidget> m_optionsView;
    std::optional<QUuid> m_optionsFor;
    SettingsDisclosure* m_appearance = nullptr;
    SettingsDisclosure* m_click = nullptr;
    SettingsSliderRow* m_scale = nullptr;
    SettingsToggleRow* m_lock = nullptr;
    QList<QAbstractButton*> m_swatches;
    QPointer<SegmentedSelector> m_font;
    QPointer<SegmentedSelector> m_clickAction;
    QPointer<QLineEdit> m_target;
    QVBoxLayout* m_clickBox = nullptr;
    QPointer<QWidget> m_clickRows;
    QString m_clickShownKey;
    bool m_refreshing = false;
};

} // namespace qv
