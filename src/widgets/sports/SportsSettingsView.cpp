/*
 * Shows and edits the football widget's league and favourite team, and explains where results come
 * from. The instance behind the binding is the single source of truth: a pick writes to it, then
 * fill() reads it back and updates both pickers and the note. Data arrives separately: ask()
 * requests the chosen league when the page is shown or the league changes, and the service's
 * changed signal calls fill() again. fill() never calls ask(), so arriving data cannot start
 * another request. Without a service the page still works, with just the saved favourite to offer.
 */
#include "widgets/sports/SportsSettingsView.h"

#include "services/sports/SportsService.h"
#include "settings/Localization.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/UIStyle.h"
#include "widgets/sports/SportsOptions.h"

#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

SportsSettingsView::SportsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
{
    // The service is optional, and the QPointer turns null if it is destroyed, so each later use
    // tests it first.
    if (instance.services.sports)
        m_service = instance.services.sports();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const QColor primary = UI::color(chrome.textPrimary);
    const auto title = [&](const QString& text) { stack->addWidget(UI::label(text, UI::Text::row(), primary, this)); };
    const auto picker = [&](const QString& name, const QString& accessible) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setAccessibleName(accessible);
        stack->addSpacing(OptionStack::hintGap);
        stack->addWidget(box);
        return box;
    };

    const QString leagueTitle = L(QStringLiteral("sports.league"), QStringLiteral("League"));
    title(leagueTitle);
    m_league = picker(QStringLiteral("league"), leagueTitle);
    for (const SportsLeague& l : SportsLeague::allCases())
        m_league->addItem(l.title(), l.rawValue());
    // activated fires only for a choice by the user, not for setCurrentIndex, so fill() can move
    // the selection without writing settings back.
    connect(m_league, &QComboBox::activated, this, [this](int index) { pickLeague(m_league->itemData(index).toString()); });

    stack->addSpacing(OptionStack::rowGap);
    const QString teamTitle = L(QStringLiteral("sports.team"), QStringLiteral("Favorite team"));
    title(teamTitle);
    m_team = picker(QStringLiteral("team"), teamTitle);
    connect(m_team, &QComboBox::activated, this, [this](int index) { pickTeam(m_team->itemData(index).toString()); });

    stack->addSpacing(OptionStack::rowGap);
    stack->addWidget(optionHint(L(QStringLiteral("sports.team.hint"),
                                  QStringLiteral("Its match leads the small sizes and its row is marked in the lists, in every "
                                                 "competition it plays.")),
                                chrome, this));
    stack->addSpacing(OptionStack::hintGap);
    m_note = optionHint(note(m_service ? m_service->host() : QString(), m_service && m_service->asksDatabase()), chrome, this);
    m_note->setObjectName(QStringLiteral("sportsNote"));
    stack->addWidget(m_note);
    stack->addSpacing(OptionStack::hintGap);
    stack->addWidget(optionHint(L(QStringLiteral("sports.credit"),
                                  QStringLiteral("Data: OpenLigaDB (www.openligadb.de), under the Open Database License.")),
                                chrome, this));
    stack->addStretch(1);

    // Passing this as context ends the connection with the page. fill() then runs once by hand,
    // because data may already be there.
    if (m_service)
        connect(m_service, &SportsService::changed, this, [this] { fill(); });
    fill();
}

// An empty host wins over the database flag, since there is then no address to name.
QString SportsSettingsView::note(const QString& host, bool database)
{
    const QString first = L(QStringLiteral("sports.note.results"),
                            QStringLiteral("Results and tables of German and European football, live while a match runs."));
    const QString second =
        host.isEmpty() ? L(QStringLiteral("sports.note.none"),
                QStringLiteral("No usable results address is set (the preferences quorvane.sports.database and quorvane.sports.base), so the widget asks no one."))
        : database
            ? L(QStringLiteral("sports.note.database"),
                QStringLiteral("The widget asks the open football database %@ itself, with no account and no key; this computer "
                               "contacts no one else for results."),
                host)
            : L(QStringLiteral("sports.note.host"),
                QStringLiteral("The widget asks the results server %@, which fetches the results from OpenLigaDB and keeps them "
                               "for everyone, so this computer contacts no one else."),
                host);
    const QString third = L(QStringLiteral("sports.note.scroll"), QStringLiteral("Scroll over the widget to switch between the results and the table."));
    return first + QLatin1Char(' ') + second + QLatin1Char(' ') + third;
}

QList<SportsTeam> SportsSettingsView::teams(const std::optional<SportsTable>& table, const std::optional<SportsMatchday>& matchday)
{
    QList<SportsTeam> all;
    if (table)
        for (const SportsTableRow& r : table->rows)
            all << r.team;
    if (matchday)
        for (const SportsMatch& m : matchday->matches)
            all << m.home << m.away;
    // Table teams come first, so their copy of a club is the one kept when a match lists the same
    // id.
    QList<SportsTeam> kept;
    QSet<qint64> seen;
    for (const SportsTeam& t : all)
        if (t.id != 0 && !seen.contains(t.id)) {
            seen.insert(t.id);
            kept << t;
        }
    // Collating by the app's locale puts accented names where its readers expect them, which plain
    // code point order would not.
    QCollator collator(Localization::locale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(),
                     [&collator](const SportsTeam& a, const SportsTeam& b) { return collator.compare(a.name, b.name) < 0; });
    return kept;
}

// Reads through the binding on each call instead of keeping a copy; an instance without settings
// gives an empty set.
WidgetSettings SportsSettingsView::settings() const
{
    return m_instance.get().settings.value_or(WidgetSettings{});
}

void SportsSettingsView::fill()
{
    const WidgetSettings s = settings();
    const SportsLeague league = SportsLeague::of(s);
    // findData gives -1 for a league the picker lacks, and max turns that into the first entry.
    m_league->setCurrentIndex(std::max(0, m_league->findData(league.rawValue())));

    const QString code = league.rawValue();
    std::optional<SportsTable> table;
    std::optional<SportsMatchday> md;
    if (m_service) {
        if (const auto it = m_service->tables().constFind(code); it != m_service->tables().cend())
            table = *it;
        if (const auto it = m_service->matchdays().constFind(code); it != m_service->matchdays().cend())
            md = *it;
    }
    const QString stored = s.value(SportsOptions::team().key);
    const QString storedName = s.value(SportsOptions::teamName().key);
    // The choices depend on the league, so the list is rebuilt from scratch. "None" carries an
    // empty id and stays first, which makes it the fallback when the selection is set at the end.
    m_team->clear();
    m_team->addItem(L(QStringLiteral("sports.team.none"), QStringLiteral("None")), QString());
    bool listed = false;
    for (const SportsTeam& t : teams(table, md)) {
        m_team->addItem(t.name, QString::number(t.id));
        // Ids are compared as decimal text, the form in which they are saved.
        listed = listed || QString::number(t.id) == stored;
    }
    // A saved favourite stays visible while the lists lack it.
    if (!stored.isEmpty() && !listed)
        m_team->addItem(storedName.isEmpty() ? stored : storedName, stored);
    m_team->setCurrentIndex(std::max(0, m_team->findData(stored)));
    if (m_service)
        m_note->setText(note(m_service->host(), m_service->asksDatabase()));
}

// Asks once per league while the page stays shown. Only the last league is remembered, so going
// from one league to another and back asks each time. Without a service nothing is remembered.
void SportsSettingsView::ask()
{
    const SportsLeague league = SportsLeague::of(settings());
    if (!m_service || league.rawValue() == m_askedLeague)
        return;
    m_askedLeague = league.rawValue();
    m_service->refreshIfStale(league, true, QDateTime::currentDateTimeUtc());
}

void SportsSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Forgetting the last league makes each showing ask again, even for the same one.
    m_askedLeague.clear();
    ask();
}

// The favourite is left alone, so it survives a change of league. The write must come before
// fill() and ask(), as both read the league back from the binding.
void SportsSettingsView::pickLeague(const QString& code)
{
    WidgetInstance instance = m_instance.get();
    WidgetSettings s = instance.settings.value_or(WidgetSettings{});
    s.insert(SportsOptions::league().key, code);
    instance.settings = s;
    m_instance.set(instance);
    fill();
    ask();
}

// Choosing "None" passes an empty id and stores both keys empty. The name is settled before the
// write, because the check against the saved favourite needs the old id.
void SportsSettingsView::pickTeam(const QString& id)
{
    QString name;
    const SportsLeague league = SportsLeague::of(settings());
    if (!id.isEmpty() && m_service) {
        // value() gives an empty default for a missing league, so contains() decides below whether
        // teams() gets the data or nothing.
        const auto table = m_service->tables().value(league.rawValue());
        const auto md = m_service->matchdays().value(league.rawValue());
        for (const SportsTeam& t : teams(m_service->tables().contains(league.rawValue()) ? std::optional(table) : std::nullopt,
                                         m_service->matchdays().contains(league.rawValue()) ? std::optional(md) : std::nullopt))
            if (QString::number(t.id) == id) {
                name = t.name;
                break;
            }
    }
    // Picking the saved favourite again while the lists lack it keeps its name.
    if (name.isEmpty() && !id.isEmpty() && id == settings().value(SportsOptions::team().key))
        name = settings().value(SportsOptions::teamName().key);
    // Both keys in one write: one save and one notice to the other process.
    WidgetInstance instance = m_instance.get();
    WidgetSettings s = instance.settings.value_or(WidgetSettings{});
    s.insert(SportsOptions::team().key, id);
    s.insert(SportsOptions::teamName().key, name);
    instance.settings = s;
    m_instance.set(instance);
    fill();
}

} // namespace qv
