/*
 * Shows the world clock's settings and writes changes to the widget instance through a binding.
 * The view keeps no city list of its own: entries() reads it from the instance, add(), remove()
 * and move() alter a copy, and store() writes that copy and rebuilds the rows from what was
 * stored. An entry is a zone id or, for an alias, the zone id, a bar and the alias name. Typing in
 * the search field rebuilds the matches alone, while a minute, a format choice or a stored list
 * rebuilds the rows and the matches.
 */
#include "widgets/worldclock/WorldClockSettingsView.h"
#include "widgets/worldclock/WorldClockOptions.h"

#include "widgets/common/SettingsSymbol.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

QToolButton* symbolButton(const QString& name, const QColor& color, int side, bool enabled, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(settingsSymbolIcon(name, color, side));
    b->setIconSize(QSize(side, side));
    b->setEnabled(enabled);
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QColor c = color;
    c.setAlphaF(enabled ? 0.85f : 0.25f);
    b->setIcon(settingsSymbolIcon(name, c, side));
    return b;
}

// A city's row on its raised plate.
class CityRowPlate : public QWidget {
public:
    CityRowPlate(const QColor& fill, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The pixel ratio is read at each paint, so the plate follows a window that moves to a
        // screen of another scale.
        PlateMaterial{InsettableShape::rounded(8), QBrush(m_fill), true, 1, 1, devicePixelRatioF()}.paintIn(p, rect());
    }

private:
    QColor m_fill;
};

} // namespace

// Flattens the groups into one pair of name and zone for each name, once, on first use: the Vienna
// group becomes Salzburg, Innsbruck and Graz, each paired with "Europe/Vienna". The order of the
// table is the order in which matches() offers the aliases.
const QList<QPair<QString, QString>>& WorldClockSettingsView::aliases()
{
    static const QList<QPair<QString, QString>> table = [] {
        const struct {
            const char* zone;
            const char* names;
        } groups[] = {
            {"Europe/Berlin", "Frankfurt,M\u00FCnchen,Munich,Hamburg,K\u00F6ln,Cologne,Stuttgart,D\u00FCsseldorf,"
                              "Leipzig,Dresden,N\u00FCrnberg,Bremen"},
            {"Europe/Vienna", "Salzburg,Innsbruck,Graz"},
            {"Europe/Zurich", "Basel,Bern,Genf,Geneva,Lausanne"},
            {"Europe/London", "Manchester,Liverpool,Edinburgh,Glasgow,Birmingham"},
            {"Europe/Madrid", "Barcelona,Valencia,Sevilla"},
            {"Europe/Rome", "Mailand,Milan,Milano,Neapel,Naples,Florenz,Florence,Turin,Venedig,Venice"},
            {"Europe/Paris", "Lyon,Marseille,Nizza,Nice,Bordeaux"},
            {"Europe/Amsterdam", "Rotterdam,Den Haag"},
            {"Europe/Brussels", "Antwerpen,Antwerp"},
            {"Europe/Stockholm", "G\u00F6teborg,Gothenburg"},
            {"Europe/Lisbon", "Porto"},
            {"Europe/Warsaw", "Krakau,Krakow"},
            {"Europe/Moscow", "Sankt Petersburg,St Petersburg"},
            {"America/New_York", "Boston,Washington,Philadelphia,Atlanta,Miami"},
            {"America/Toronto", "Montreal,Ottawa"},
            {"America/Los_Angeles", "Seattle,San Francisco,San Diego,Las Vegas,Portland"},
            {"America/Chicago", "Austin,Dallas,Houston,New Orleans,Minneapolis"},
            {"America/Denver", "Boulder,Salt Lake City"},
            {"Asia/Tokyo", "Osaka,Kyoto,Yokohama"},
            {"Asia/Kolkata", "Bangalore,Bengaluru,Mumbai,Neu-Delhi,New Delhi,Chennai"},
            {"Asia/Shanghai", "Peking,Beijing,Shenzhen,Guangzhou"},
            {"Asia/Seoul", "Busan"},
            {"Asia/Dubai", "Abu Dhabi"},
            {"Asia/Qatar", "Doha"},
            {"Asia/Jerusalem", "Tel Aviv"},
            {"Australia/Melbourne", "Melbourne"},
            {"Australia/Brisbane", "Brisbane"},
            {"Australia/Perth", "Perth"},
            {"Africa/Johannesburg", "Kapstadt,Cape Town"},
            {"America/Sao_Paulo", "Rio de Janeiro"},
            {"America/Argentina/Buenos_Aires", "Buenos Aires"},
        };
        QList<QPair<QString, QString>> out;
        // Names are split at the comma and not trimmed: a space after a comma would become part of
        // the next name, while inner spaces as in "Den Haag" are kept.
        for (const auto& g : groups)
            for (const QString& name : QString::fromUtf8(g.names).split(u','))
                out.append({name, QString::fromUtf8(g.zone)});
        return out;
    }();
    return table;
}

QStringList WorldClockSettingsView::matches(const QString& query, const QStringList& listed)
{
    return matches(query, listed, WorldClockWidget::allZones());
}

// Searches without regard to case, in the given zones first and then in the aliases. The zones can
// use up all of the maxMatches places, and then no alias is looked at.
QStringList WorldClockSettingsView::matches(const QString& query, const QStringList& listed,
                                            const QStringList& zones)
{
    const QString q = WorldClockWidget::trimmed(query).toString();
    QStringList out;
    // Every string contains the empty string, so without this return a blank search would offer
    // the first zones of the list.
    if (q.isEmpty())
        return out;
    // Adds an entry unless it is listed or offered already, and returns false once the list is
    // full, which ends the search. With maxMatches at 8, the eighth entry is still added and the
    // loops stop right after it.
    const auto offer = [&](const QString& entry) {
        if (!listed.contains(entry) && !out.contains(entry))
            out << entry;
        return out.size() < maxMatches;
    };
    for (const QString& zone : zones)
        if ((zone.contains(q, Qt::CaseInsensitive) || WorldClockWidget::cityName(zone).contains(q, Qt::CaseInsensitive))
            && !offer(zone))
            return out;
    // Listed entries are compared as whole strings, so with "Europe/Berlin" in the list a search
    // for "Munich" still offers "Europe/Berlin|Munich": the same zone under another name.
    for (const auto& [name, zone] : aliases())
        if (name.contains(q, Qt::CaseInsensitive) && !offer(zone + u'|' + name))
            return out;
    return out;
}

// The part of the zone id before its first slash: "America/Argentina/Buenos_Aires" gives
// "America". An id without a slash is returned whole.
QString WorldClockSettingsView::region(const QString& entry)
{
    return WorldClockWidget::zoneID(entry).section(u'/', 0, 0).replace(u'_', u' ');
}

// Creates the fixed widgets once and leaves what depends on the instance to rebuild(): the rows,
// the overflow line, the matches, and whether the search or the note about the maximum shows.
WorldClockSettingsView::WorldClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome,
                                               QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    const QColor primary = chrome.textPrimary.toQColor();
    const QColor secondary = chrome.textSecondary.toQColor();
    m_format = optionSelector(WorldClockOptions::format(), instance, chrome, this);
    m_seconds = optionSelector(WorldClockOptions::seconds(), instance, chrome, this);
    // The selectors' writes change the rows' times.
    connect(m_format, &SegmentedSelector::chosen, this, [this] { rebuild(); });

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    auto* options = new QVBoxLayout;
    options->setSpacing(5);
    options->addWidget(new OptionRow(L(QStringLiteral("clock.timeFormat"), QStringLiteral("Time format")), m_format,
                                     chrome, this));
    options->addWidget(new OptionRow(L(QStringLiteral("worldclock.secondHand"), QStringLiteral("Second hand")),
                                     m_seconds, chrome, this));
    options->addWidget(UI::label(L(QStringLiteral("worldclock.secondHand.note"),
                                        QStringLiteral("The small dials have a second hand. Without it the tile only "
                                                       "changes once a minute.")), UI::font(12), secondary, this, true));
    stack->addLayout(options);

    auto* cities = new QVBoxLayout;
    cities->setSpacing(5);
    cities->addWidget(UI::label(L(QStringLiteral("worldclock.cities"), QStringLiteral("Cities")), UI::font(15), primary,
                                     this));
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(5);
    cities->addLayout(m_rowsLayout);
    // Cities the size leaves out: an amber crossed eye beside the hint.
    const QColor amber = QColor::fromRgbF(0.95f, 0.6f, 0.15f);
    m_overflowLine = new QWidget(this);
    auto* overflow = new QHBoxLayout(m_overflowLine);
    overflow->setContentsMargins(0, 0, 0, 0);
    overflow->setSpacing(5);
    auto* eye = SymbolMark::atPoints(QStringLiteral("eye.slash"), QBrush(amber), 9, m_overflowLine);
    eye->setObjectName(QStringLiteral("eye.slash"));
    // The stretch below the eye holds it at the top, beside the first line of a hint that runs
    // over several lines.
    auto* eyeBox = new QVBoxLayout;
    eyeBox->setContentsMargins(0, 1, 0, 0);
    eyeBox->addWidget(eye);
    eyeBox->addStretch(1);
    overflow->addLayout(eyeBox);
    m_overflow = UI::label(QString(), UI::font(12), UI::readableInk(amber, chrome, UI::color(chrome.surfaceElevated)),
                           m_overflowLine, true);
    m_overflow->setObjectName(QStringLiteral("overflow"));
    overflow->addWidget(m_overflow, 1, Qt::AlignTop);
    cities->addWidget(m_overflowLine);
    stack->addLayout(cities);

    m_addGroup = new QWidget(this);
    auto* add = new QVBoxLayout(m_addGroup);
    add->setContentsMargins(0, 0, 0, 0);
    add->setSpacing(5);
    add->addWidget(UI::label(L(QStringLiteral("worldclock.add"), QStringLiteral("Add a city")), UI::font(15), primary,
                                  m_addGroup));
    m_search = new QLineEdit(m_addGroup);
    m_search->setPlaceholderText(
        L(QStringLiteral("worldclock.search"), QStringLiteral("Search, e.g. Kolkata, Auckland, S\u00E3o Paulo")));
    add->addWidget(m_search);
    m_matchesLayout = new QVBoxLayout;
    m_matchesLayout->setSpacing(0);
    add->addLayout(m_matchesLayout);
    m_noMatch = UI::label(L(QStringLiteral("worldclock.noMatch"), QStringLiteral("No city by that name.")), UI::font(12),
                               secondary, m_addGroup);
    add->addWidget(m_noMatch);
    stack->addWidget(m_addGroup);
    m_full = UI::label(L(QStringLiteral("worldclock.full"),
                              QStringLiteral("Twelve cities is the maximum, as many as the largest size can draw.")), UI::font(12), secondary, this, true);
    stack->addWidget(m_full);
    stack->addWidget(UI::label(
        L(QStringLiteral("worldclock.note"),
          QStringLiteral("Each size draws as many as it has room for, from the top of this list: "
                         "1 \u00B7 2 \u00B7 4 \u00B7 6 \u00B7 8 \u00B7 12 as the tile grows. Use the arrows to "
                         "decide which come first.")), UI::font(12), secondary, this, true));
    stack->addStretch(1);

    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuildMatches(); });
    // Brings the times in the rows up to date. It is set up after the widgets rebuild() touches,
    // so a call can come at any moment from here on.
    m_minutes = TimeSource::make(false, nullptr, this, [this](const QDateTime&) {
        if (m_rowsLayout)
            rebuild();
    });
    rebuild();
}

// Reads the list afresh on each call. Without a getter a default instance stands in, so the caller
// gets whatever list zoneIDs() gives for that one.
QStringList WorldClockSettingsView::entries() const
{
    const WidgetInstance i = m_instance.get ? m_instance.get() : WidgetInstance();
    return WorldClockWidget::zoneIDs(&i);
}

// The one place where the city list is written. An empty list or a binding that lacks its getter
// or setter changes nothing, which is what keeps the last city.
void WorldClockSettingsView::store(const QStringList& list)
{
    if (list.isEmpty() || !m_instance.get || !m_instance.set)
        return;
    // The entries are joined with commas, as in "Europe/Berlin|Munich,Asia/Tokyo", so no entry may
    // hold a comma itself. The rebuild follows the write because it reads the list back through
    // the binding.
    bind(m_instance, WorldClockOptions::zones()).set(list.join(u','));
    rebuild();
}

// Appends the entry at the end of the list, or does nothing once maxCities is reached. It doesn't
// look for duplicates; matches() is what keeps listed entries from being offered.
void WorldClockSettingsView::add(const QString& entry)
{
    QStringList list = entries();
    if (list.size() >= WorldClockWidget::maxCities)
        return;
    list << entry;
    store(list);
    // Clearing the field emits textChanged, which takes the matches away. It comes after the
    // write, and the button that was clicked is still alive then, as old buttons are deleted
    // later.
    m_search->clear();
}

void WorldClockSettingsView::remove(const QString& entry)
{
    // For the list A, B, A, removing A leaves B. For A, A it leaves nothing, and store() then
    // ignores the empty list, so both stay.
    QStringList list = entries();
    if (list.size() < 2)
        return;
    // Every equal entry goes; a list of nothing else is not stored (the last city stays).
    list.removeAll(entry);
    store(list);
}

// Swaps two entries, which with an offset of 1 or -1 moves a city by one place. An index or target
// outside the list is ignored. The order matters beyond this view: a size with room for two cities
// shows the first two.
void WorldClockSettingsView::move(int index, int offset)
{
    QStringList list = entries();
    const int target = index + offset;
    if (index < 0 || index >= list.size() || target < 0 || target >= list.size())
        return;
    list.swapItemsAt(index, target);
    store(list);
}

// The current time in the entry's zone, as "HH:mm" or "h:mm a" by the instance's format. A zone id
// the system doesn't know gives "--:--", and a formatter that can't be had gives an empty string.
QString WorldClockSettingsView::nowIn(const QString& entry) const
{
    const QString id = WorldClockWidget::zoneID(entry);
    if (!QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
        return QStringLiteral("--:--");
    const WidgetInstance i = m_instance.get ? m_instance.get() : WidgetInstance();
    const auto f = Formatters::date(WorldClockWidget::is24h(&i) ? QStringLiteral("HH:mm") : QStringLiteral("h:mm a"),
                                    id);
    return f ? f->format(SnapshotClock::systemNow()) : QString();
}

// Replaces all rows with new ones made from the stored list, then settles the hints and the
// matches. The search field is not recreated, so text being typed survives the rebuild that comes
// with each minute.
void WorldClockSettingsView::rebuild()
{
    const QStringList list = entries();
    const WidgetInstance inst = m_instance.get ? m_instance.get() : WidgetInstance();
    const int capacity = WorldClockWidget::capacity(inst.size);
    const QColor primary = m_chrome.textPrimary.toQColor();
    const QColor secondary = m_chrome.textSecondary.toQColor();
    // Gone at once; deleted later, as the click that asked for this may come from a row.
    for (QWidget* r : std::as_const(m_rows)) {
        r->hide();
        m_rowsLayout->removeWidget(r);
        r->deleteLater();
    }
    // The old rows may still exist as hidden children under the same object names until the event
    // loop deletes them; from here on m_rows holds the new rows alone.
    m_rows.clear();
    for (int i = 0; i < list.size(); ++i) {
        auto* row = new CityRowPlate(TileTheme::withOpacity(primary, 0.04), this);
        row->setObjectName(QStringLiteral("city%1").arg(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(9, 6, 9, 6);
        h->setSpacing(8);
        auto* number = UI::label(Localization::locale().toString(i + 1), UI::font(11), secondary, row);
        number->setFixedWidth(14);
        number->setAlignment(Qt::AlignCenter);
        h->addWidget(number);
        // A city past what the size shows stands back, the whole row faded.
        const bool beyond = i >= capacity;
        row->setProperty("beyondSize", beyond);
        if (beyond) {
            // The effect sits on the row itself, so the plate, the texts and the buttons fade
            // together. The row takes ownership of it. With room for four cities and six in the
            // list, the rows at index 4 and 5 are faded.
            auto* faded = new QGraphicsOpacityEffect(row);
            faded->setOpacity(0.4);
            row->setGraphicsEffect(faded);
        }
        auto* name = UI::label(WorldClockWidget::label(list[i]), UI::font(14), primary, row);
        name->setObjectName(QStringLiteral("name"));
        h->addWidget(name);
        auto* time = UI::label(nowIn(list[i]), UI::font(12), secondary, row);
        time->setObjectName(QStringLiteral("time"));
        h->addWidget(time);
        h->addStretch(1);
        // The first row can't go up, the last can't go down, and a single city can't be removed.
        // These limits mirror the checks in move() and remove().
        auto* up = symbolButton(QStringLiteral("chevron.up"), secondary, 12, i > 0, row);
        auto* down = symbolButton(QStringLiteral("chevron.down"), secondary, 12, i + 1 < list.size(), row);
        auto* remove = symbolButton(QStringLiteral("minus.circle.fill"), secondary, 14, list.size() >= 2, row);
        // The arrows capture the row's index, which stays right because store() rebuilds all rows
        // after a change of order. The minus button captures the entry itself, as remove() works
        // by value.
        connect(up, &QToolButton::clicked, this, [this, i] { move(i, -1); });
        connect(down, &QToolButton::clicked, this, [this, i] { move(i, 1); });
        connect(remove, &QToolButton::clicked, this, [this, entry = list[i]] { this->remove(entry); });
        h->addWidget(up);
        h->addWidget(down);
        h->addWidget(remove);
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
    // With exactly as many cities as the size has room for, the line stays hidden; it appears from
    // one more on.
    const bool overflow = list.size() > capacity;
    m_overflowLine->setVisible(overflow);
    if (overflow)
        m_overflow->setText(L(QStringLiteral("worldclock.overflow"),
                              QStringLiteral("This size (%1$@) shows the first %2$d. Pick a bigger size above to see "
                                             "all %3$d."),
                              spanHint(inst.size), capacity, int(list.size())));
    // At the maximum the whole search group gives way to the note that says so. Removing a city
    // brings it back through the same rebuild.
    const bool full = list.size() >= WorldClockWidget::maxCities;
    m_addGroup->setVisible(!full);
    m_full->setVisible(full);
    // The matches depend on the list too: a city just added must leave them, and a removed one may
    // be offered again.
    rebuildMatches();
}

// Makes one button for each entry that matches() returns for the current text. The old buttons are
// hidden at once and deleted later, since the click being handled may come from one of them.
void WorldClockSettingsView::rebuildMatches()
{
    for (QWidget* b : std::as_const(m_matchButtons)) {
        b->hide();
        m_matchesLayout->removeWidget(b);
        b->deleteLater();
    }
    m_matchButtons.clear();
    m_shownMatches = matches(m_search->text(), entries());
    const QColor accent = m_chrome.accent.toQColor();
    for (const QString& entry : std::as_const(m_shownMatches)) {
        auto* b = new QToolButton(m_addGroup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setIcon(settingsSymbolIcon(QStringLiteral("plus.circle.fill"), accent, 13));
        b->setText(WorldClockWidget::label(entry) + QStringLiteral("   ") + region(entry));
        // The object name is the full entry, alias part included, so two aliases of one zone have
        // different names.
        b->setObjectName(entry);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                             .arg(m_chrome.textPrimary.toQColor().name()));
        // The entry is captured by value: m_shownMatches is replaced during add(), while the
        // button's own copy lives on until the button is deleted.
        connect(b, &QToolButton::clicked, this, [this, entry] { add(entry); });
        m_matchesLayout->addWidget(b);
        m_matchButtons << b;
    }
    m_noMatch->setVisible(!m_search->text().isEmpty() && m_shownMatches.isEmpty());
}

} // namespace qv
