#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace qv {

class SegmentedSelector;
class TimeSource;

// The world clock settings: time format, second hands, and the city list
// (times, up, down, remove) with a search over the zones and city aliases
// that adds cities up to twelve. Every change is written at once.
class WorldClockSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxMatches = 8;

    explicit WorldClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    // City names that are not zone names, with their zones.
    static const QList<QPair<QString, QString>>& aliases();
    // Up to eight entries to add for a search: zones by id or city name, then
    // aliases as "zone|name", leaving out entries already listed.
    static QStringList matches(const QString& query, const QStringList& listed);
    static QStringList matches(const QString& query, const QStringList& listed, const QStringList& zones);
    // The region of an entry: its zone's area with spaces ("America").
    static QString region(const QString& entry);

    QStringList entries() const;
    void add(const QString& entry);
    // Removes every entry equal to `entry`; never the last city.
    void remove(const QString& entry);
    void move(int index, int offset);
    QString nowIn(const QString& entry) const;

    SegmentedSelector* formatSelector() const { return m_format; }
    SegmentedSelector* secondsSelector() const { return m_seconds; }
    QLineEdit* searchField() const { return m_search; }
    QStringList shownMatches() const { return m_shownMatches; }
    // The rows' widgets in order (tests read their opacity and buttons).
    QList<QWidget*> cityRows() const { return m_rows; }
    QLabel* overflowHint() const { return m_overflow; }
    QWidget* overflowLine() const { return m_overflowLine; }
    QLabel* noMatchHint() const { return m_noMatch; }
    QLabel* fullHint() const { return m_full; }
    QWidget* addGroup() const { return m_addGroup; }

private:
    void store(const QStringList& entries);
    void rebuild();
    void rebuildMatches();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    SegmentedSelector* m_format;
    SegmentedSelector* m_seconds;
    QVBoxLayout* m_rowsLayout;
    QList<QWidget*> m_rows;
    QLabel* m_overflow;
    QWidget* m_overflowLine;
    QWidget* m_addGroup;
    QLineEdit* m_search;
    QVBoxLayout* m_matchesLayout;
    QList<QWidget*> m_matchButtons;
    QStringList m_shownMatches;
    QLabel* m_noMatch;
    QLabel* m_full;
    TimeSource* m_minutes = nullptr;
};

} // namespace qv
