#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "services/sports/SportsData.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace qv {

class SportsService;

// The football widget's settings: the competition, the favourite team (from
// the teams of the league's table and round as they arrive), what the
// favourite does and where the results come from.
class SportsSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SportsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    // The favourite choices: the table's teams, then the round's, once per
    // id (the first copy wins, id 0 never), sorted by name ignoring case and
    // keeping the order of equal names.
    static QList<SportsTeam> teams(const std::optional<SportsTable>& table, const std::optional<SportsMatchday>& matchday);
    // The settings note, naming the endpoint's host or saying none is set.
    // `database`: the host is the open football database itself, not a relay.
    static QString note(const QString& host, bool database = false);

    QComboBox* leaguePicker() const { return m_league; }
    QComboBox* teamPicker() const { return m_team; }
    QLabel* noteLabel() const { return m_note; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    WidgetSettings settings() const;
    void fill();
    void ask();
    void pickLeague(const QString& code);
    void pickTeam(const QString& id);

    WidgetInstanceBinding m_instance;
    QPointer<SportsService> m_service;
    QComboBox* m_league = nullptr;
    QComboBox* m_team = nullptr;
    QLabel* m_note = nullptr;
    QString m_askedLeague;
};

} // namespace qv
