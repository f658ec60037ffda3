#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "services/weather/GeoSuggestion.h"
#include "services/weather/PlaceSearch.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qv {

class SegmentedSelector;

// The place control of the sky widgets' settings: this computer or a chosen
// city, with a search that waits for a pause in the typing. Every write goes
// through the instance binding; "This computer" only sets "loc", so the city
// comes back at once when "Choose City" is picked again.
class PlaceSettingsView : public QWidget {
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<PlaceSearch::Outcome>(QString)>;
    static constexpr int debounceMs = 350;
    // What a kind shows in place of the shared texts: the chosen-city line and,
    // while the tile follows this computer, its own block under the selector.
    struct Flavor {
        QString showingKey = QStringLiteral("place.showingFor");
        QString showingFallback = QStringLiteral("Showing %@");
        std::function<QWidget*(QWidget* parent)> thisComputer;
    };

    // `search`: none uses the geocoding host.
    explicit PlaceSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               Search search = {}, QWidget* parent = nullptr);
    PlaceSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, Search search, Flavor flavor,
                      QWidget* parent = nullptr);
    ~PlaceSettingsView() override;

    SegmentedSelector* selector() const { return m_selector; }
    QLineEdit* searchField() const { return m_field; }
    // The shown suggestion rows, named "suggestion" and labelled with the city's name.
    QList<QToolButton*> suggestionRows() const { return m_rows; }
    const QList<GeoSuggestion>& suggestions() const { return m_suggestions; }
    bool showsSearch() const;
    // The line under the rows: "Showing …", the pick hint, or why a search found nothing.
    QLabel* statusLine() const { return m_status; }
    bool isSearchPending() const;

    // Stores the city in one write; a place off the globe is not stored.
    void choose(const GeoSuggestion& suggestion);
    // Whether a suggestion names a place on the globe.
    static bool onTheGlobe(const GeoSuggestion& suggestion);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void logPlaces();
    QString stored(const WidgetOption& option) const;
    void schedule(const QString& text);
    void startSearch();
    void showSuggestions(const QList<GeoSuggestion>& found, const std::optional<QString>& problem = std::nullopt);
    void refreshBlock();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    Search m_search;
    Flavor m_flavor;
    SegmentedSelector* m_selector = nullptr;
    QWidget* m_autoHint = nullptr;
    QWidget* m_block = nullptr;
    QLineEdit* m_field = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QToolButton*> m_rows;
    QLabel* m_status = nullptr;
    QTimer* m_debounce = nullptr;
    QString m_pendingText;
    QList<GeoSuggestion> m_suggestions;
    // Each keystroke and each close moves it on: an answer for an older text is dropped.
    int m_generation = 0;
};

} // namespace qv
