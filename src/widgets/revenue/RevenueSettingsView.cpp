/*
 * Builds the settings panel of the revenue tile. The provider selector and key controls are made
 * once, while the rows for period, currency and numbers are thrown away and remade whenever a
 * choice changes what they offer. Controls write through set() into the instance binding, and
 * rebuild() then reads the result back through choice(), so the binding remains the one source of
 * the chosen values. An entered key takes another path: it goes from the field to the store and is
 * not written to the instance settings. Status changes in the store refresh only the key block.
 */
#include "widgets/revenue/RevenueSettingsView.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsSymbol.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Where the key controls are and what the result line says, for the live check; off unless asked. Never the key.
Q_LOGGING_CATEGORY(lcRevenueSettings, "quorvane.widgets.revenue.settings", QtWarningMsg)

namespace qv {

namespace revenuesettings {

// The layout is installed on the owner, which then owns it, so callers only add widgets to it.
QHBoxLayout* line(QWidget* owner, int spacing)
{
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

void ink(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace revenuesettings

// Makes the lasting controls first and calls rebuild() last, because rebuild() uses the provider
// selector, the key block's labels and the layout for the changing rows without checking that they
// exist.
RevenueSettingsView::RevenueSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    using namespace revenuesettings;
    // The services may offer no store. The panel still works then: choices are saved, but no
    // statuses or currencies are found and saving a key reports an error.
    if (instance.services.revenue)
        m_store = instance.services.revenue();
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);

    QStringList providers;
    for (RevenueProvider p : Revenue::providers())
        providers << Revenue::raw(p);
    m_provider = new SegmentedSelector(
        providers, [](const QString& raw) { return Revenue::shownName(Revenue::provider(raw).value_or(RevenueProvider::stripe)); },
        Binding<QString>{[this] { return Revenue::raw(choice().provider); },
                         [this](const QString& v) {
                             set(QStringLiteral("revenueProvider"), v);
                             // The old message spoke of the previous provider's key, so it goes
                             // with the switch.
                             showMessage(std::nullopt);
                             // A key typed for the previous provider must not be saved under the
                             // new one.
                             m_key->clear();
                             rebuild();
                         }},
        chrome, {}, {}, this);
    m_provider->setObjectName(QStringLiteral("revenueProvider"));
    stack->addWidget(new OptionRow(L(QStringLiteral("revenue.provider"), QStringLiteral("Provider")), m_provider, chrome, this));

    auto* keyBlock = new QWidget(this);
    auto* keyColumn = new QVBoxLayout(keyBlock);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->setSpacing(6);
    auto* keyRow = new QWidget(keyBlock);
    QHBoxLayout* keyLine = line(keyRow, 6);
    m_key = settingsField(chrome, L(QStringLiteral("revenue.key"), QStringLiteral("API key or access token")), keyRow, 11.5);
    m_key->setObjectName(QStringLiteral("revenue.key"));
    m_key->setEchoMode(QLineEdit::Password);
    keyLine->addWidget(m_key, 1);
    m_save = new KitButton(L(QStringLiteral("revenue.save"), QStringLiteral("Save Key")), SettingsButtonStyle{false}, chrome, keyRow);
    m_save->setObjectName(QStringLiteral("revenue.save"));
    keyLine->addWidget(m_save);
    m_remove = new KitButton(L(QStringLiteral("revenue.disconnect"), QStringLiteral("Remove Key")), SettingsButtonStyle{false}, chrome, keyRow);
    m_remove->setObjectName(QStringLiteral("revenue.remove"));
    keyLine->addWidget(m_remove);
    keyColumn->addWidget(keyRow);
    m_hint = optionHint(QString(), chrome, keyBlock);
    keyColumn->addWidget(m_hint);
    m_message = UI::label(QString(), UI::font(11.5, QFont::Medium), UI::color(chrome.textPrimary), keyBlock);
    m_message->setObjectName(QStringLiteral("revenue.message"));
    keyColumn->addWidget(m_message);
    m_problem = UI::label(QString(), UI::font(11.5, QFont::Medium), RevenueWidget::amber(), keyBlock);
    m_problem->setObjectName(QStringLiteral("revenue.problem"));
    m_problem->setWordWrap(true);
    keyColumn->addWidget(m_problem);
    stack->addWidget(keyBlock);
    // This also runs when the code clears the field, so Save turns itself off after each attempt.
    // Text made only of spaces counts as empty, as it does in saveKey().
    connect(m_key, &QLineEdit::textChanged, this, [this] { m_save->setEnabled(!m_key->text().trimmed().isEmpty()); });
    connect(m_save, &QPushButton::clicked, this, &RevenueSettingsView::saveKey);
    connect(m_remove, &QPushButton::clicked, this, &RevenueSettingsView::removeKey);

    // The changing rows get a container of their own, so rebuild() can empty it without touching
    // the key field or the text typed there.
    m_rest = new QWidget(this);
    m_restLayout = new QVBoxLayout(m_rest);
    m_restLayout->setContentsMargins(0, 0, 0, 0);
    m_restLayout->setSpacing(16);
    stack->addWidget(m_rest);
    stack->addWidget(optionHint(L(QStringLiteral("revenue.privacy"),
                                  QStringLiteral("Keys stay in the system keyring. The widget contacts the selected provider directly. "
                                                 "Amounts are before payout fees and can include taxes.")),
                                chrome, this));
    // Only the key block follows the store. A full rebuild here would destroy a link field while
    // the user is typing in it. The currency choices are gathered again at the next rebuild().
    if (m_store)
        connect(m_store, &RevenueStore::statusChanged, this, &RevenueSettingsView::refreshKeyBlock);
    rebuild();
}

// Reads the binding on every call, so a value just written by set() is seen at once. Without a
// getter it works from an instance with no settings.
RevenueChoice RevenueSettingsView::choice() const
{
    const WidgetInstance i = m_instance.get ? m_instance.get() : WidgetInstance{};
    return RevenueChoice(i.settings);
}

WidgetSize RevenueSettingsView::size() const
{
    return m_instance.get ? m_instance.get().size : WidgetSize::wide;
}

// Finds a control in the changing rows by its object name, such as "tick." followed by the
// metric's raw name, and returns null when there is none. The pointer must not be kept across a
// rebuild().
QWidget* RevenueSettingsView::part(const QString& name) const
{
    return m_rest->findChild<QWidget*>(name);
}

// Reads the whole instance, changes one key and writes the whole instance back, so the other
// settings are kept. A missing or empty value removes the key instead of storing empty text.
// Callers run rebuild() themselves when other rows depend on the change.
void RevenueSettingsView::set(const QString& key, const std::optional<QString>& value)
{
    if (!m_instance.get || !m_instance.set)
        return;
    WidgetInstance i = m_instance.get();
    WidgetSettings s = i.settings.value_or(WidgetSettings{});
    if (value && !value->isEmpty())
        s.insert(key, *value);
    else
        s.remove(key);
    i.settings = s;
    m_instance.set(i);
}

// Keeps the text as well as showing it, because refreshKeyBlock() decides the label's visibility
// from the kept value. No value hides the line.
void RevenueSettingsView::showMessage(const std::optional<QString>& text)
{
    m_messageText = text;
    m_message->setText(text.value_or(QString()));
    m_message->setVisible(text.has_value());
    report();
}

void RevenueSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The wait gives the layout time to place the controls whose positions report() logs. With
    // this view as the receiver, the call is dropped if the view is destroyed first.
    QTimer::singleShot(300, this, &RevenueSettingsView::report);
}

void RevenueSettingsView::report() const
{
    // The category starts at warning level, so this returns early until info messages are switched
    // on for it.
    if (!lcRevenueSettings().isInfoEnabled() || !isVisible())
        return;
    const auto at = [](const QWidget* w) {
        const QPoint c = w->mapToGlobal(w->rect().center());
        return QStringLiteral("%1,%2").arg(c.x()).arg(c.y());
    };
    // For the key field only its position and whether it is empty are logged, never its text.
    qCInfo(lcRevenueSettings, "Revenue settings show the key field at %s (%s), save at %s, remove at %s, message \"%s\"", qPrintable(at(m_key)),
           m_key->text().isEmpty() ? "empty" : "filled", qPrintable(at(m_save)), qPrintable(at(m_remove)),
           qPrintable(m_messageText.value_or(QString())));
}

// Takes a trimmed copy of the key and empties the field before any check, so the key does not
// linger on screen whatever the outcome. After a refusal or a failed save it has to be entered
// again.
void RevenueSettingsView::saveKey()
{
    const RevenueProvider provider = choice().provider;
    const QString t = m_key->text().trimmed();
    if (t.isEmpty())
        return;
    m_key->clear();
    // Only Stripe keys are checked for test mode. A test key stops here and does not reach the
    // store, so a key saved earlier stays as it was.
    if (provider == RevenueProvider::stripe && Revenue::stripeTestKey(t)) {
        showMessage(L(QStringLiteral("revenue.testkey"), QStringLiteral("This is a test mode key. Use a live key.")));
        return;
    }
    if (!m_store) {
        showMessage(L(QStringLiteral("revenue.keyError"), QStringLiteral("Could not save the key in the system keyring.")));
        return;
    }
    // The store answers through a callback that may come after the panel has been closed. The
    // guarded pointer is then null and the answer is dropped.
    QPointer<RevenueSettingsView> self(this);
    m_store->update(provider, t, [self](bool ok) {
        if (self)
            self->showMessage(ok ? L(QStringLiteral("revenue.saved"), QStringLiteral("Key saved."))
                                 : L(QStringLiteral("revenue.keyError"), QStringLiteral("Could not save the key in the system keyring.")));
    });
}

// Uses the same store call as saving, with no value in place of the key. Text still in the field
// is dropped too, even when there is no store.
void RevenueSettingsView::removeKey()
{
    m_key->clear();
    if (!m_store)
        return;
    QPointer<RevenueSettingsView> self(this);
    m_store->update(choice().provider, std::nullopt, [self](bool ok) {
        if (self)
            self->showMessage(ok ? L(QStringLiteral("revenue.removed"), QStringLiteral("Key removed."))
                                 : L(QStringLiteral("revenue.removeError"), QStringLiteral("Could not remove the key from the system keyring.")));
    });
}

// Picks the one failure to show for a provider out of the statuses kept per provider, period and
// wanted figures. Returns nothing when there is no store or no lasting failure.
std::optional<RevenueError> RevenueSettingsView::problem(RevenueProvider provider) const
{
    if (!m_store)
        return std::nullopt;
    using K = RevenueError::Kind;
    // The first lasting failure in a fixed order (period, then wanted figures), so the line does not flicker between two.
    std::optional<std::pair<std::pair<int, int>, RevenueError>> best;
    for (auto it = m_store->status().cbegin(); it != m_store->status().cend(); ++it) {
        if (it.key().provider != provider || it->kind != RevenueStore::Status::Kind::failed)
            continue;
        // Being offline or finding the service unavailable can pass by itself, so neither is shown
        // as a problem with the key.
        if (it->error.kind == K::offline || it->error.kind == K::unavailable)
            continue;
        const std::pair<int, int> order{int(it.key().period), it.key().wants.raw};
        // Pairs compare by their first part, then the second: an entry at (0, 3) wins over one at
        // (1, 1), in whichever order the loop meets them.
        if (!best || order < best->first)
            best = std::pair{order, it->error};
    }
    return best ? std::optional(best->second) : std::nullopt;
}

// Collects the currencies from the successful reports of a provider across all its periods and
// wanted figures, so one code can turn up several times.
QStringList RevenueSettingsView::currencies(RevenueProvider provider) const
{
    QStringList out;
    if (!m_store)
        return out;
    for (auto it = m_store->status().cbegin(); it != m_store->status().cend(); ++it)
        if (it.key().provider == provider && it->kind == RevenueStore::Status::Kind::result && it->report)
            out << it->report->currencies();
    std::sort(out.begin(), out.end());
    // unique() drops only neighbouring repeats, which is why the list is sorted first: USD, EUR,
    // USD becomes EUR, USD, USD and then EUR, USD.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Runs on each store change and at the start of rebuild(). It leaves the key field's text alone,
// so a status arriving while the user types does no harm to the entry.
void RevenueSettingsView::refreshKeyBlock()
{
    const RevenueChoice c = choice();
    m_hint->setText(Revenue::tokenHint(c.provider));
    m_save->setEnabled(!m_key->text().trimmed().isEmpty());
    const auto failure = problem(c.provider);
    m_problem->setText(failure ? RevenueWidget::words(*failure, c.provider).full : QString());
    m_problem->setVisible(failure.has_value());
    m_message->setVisible(m_messageText.has_value());
}

// Adds a metric at the end of the ticked list or takes it out, then stores the list as raw names
// joined by commas. The order in that text is the order on the tile.
void RevenueSettingsView::tick(RevenueMetric metric)
{
    QList<RevenueMetric> list = choice().metrics;
    if (list.contains(metric))
        list.removeAll(metric);
    else
        list << metric;
    // The last tick cannot be removed: an empty text would make set() delete the setting rather
    // than store an empty choice.
    if (list.isEmpty())
        return;
    QStringList raw;
    for (RevenueMetric m : list)
        raw << Revenue::raw(m);
    set(QStringLiteral("revenueMetrics"), raw.join(QLatin1Char(',')));
    rebuild();
}

// Swaps a ticked metric with the one "by" places away; the arrows pass -1 or 1.
void RevenueSettingsView::move(RevenueMetric metric, int by)
{
    QList<RevenueMetric> list = choice().metrics;
    const int i = int(list.indexOf(metric));
    const int j = i + by;
    // An unticked metric has index -1 and is ignored, as is a step past either end: with three
    // metrics, moving index 2 by 1 gives 3 and changes nothing.
    if (i < 0 || j < 0 || j >= list.size())
        return;
    list.swapItemsAt(i, j);
    QStringList raw;
    for (RevenueMetric m : list)
        raw << Revenue::raw(m);
    set(QStringLiteral("revenueMetrics"), raw.join(QLatin1Char(',')));
    rebuild();
}

// Brings the panel in line with the stored choice: it refreshes the lasting controls, removes the
// old rows and makes new ones. It is called from the handlers of controls it removes, so a handler
// must do nothing with its own control afterwards.
void RevenueSettingsView::rebuild()
{
    using namespace revenuesettings;
    const RevenueChoice c = choice();
    const Theme& chrome = m_chrome;
    m_provider->refresh();
    refreshKeyBlock();
    // The rows below follow the provider, the period and the ticks: made afresh.
    while (QLayoutItem* item = m_restLayout->takeAt(0)) {
        // A row may hold the button being clicked: it goes once the click is over.
        if (QWidget* w = item->widget()) {
            w->hide();
            // Detaching takes effect at once, while the deletion waits. Otherwise part() could
            // find an old row with the same name as its replacement.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which must be deleted here. That does not delete
        // the widget it held.
        delete item;
    }
    // Both controls have just been scheduled for deletion and may not be made again below, so the
    // pointers must not keep the old addresses.
    m_period = nullptr;
    m_currency = nullptr;
    const auto addRow = [this](QWidget* w) { m_restLayout->addWidget(w); };
    const auto withHint = [&](QWidget* row, const QString& hint) {
        auto* box = new QWidget(m_rest);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        // The row moves into the box, so removing the box in the next rebuild removes the row and
        // its hint together.
        row->setParent(box);
        l->addWidget(row);
        l->addWidget(optionHint(hint, chrome, box));
        return box;
    };

    const QList<RevenuePeriod> periods = Revenue::periods(c.provider);
    // With a single period there is nothing to choose, so the row is left out and m_period stays
    // null.
    if (periods.size() > 1) {
        QStringList raw;
        for (RevenuePeriod p : periods)
            raw << Revenue::raw(p);
        m_period = new SegmentedSelector(
            raw, [](const QString& r) { return Revenue::shortName(Revenue::period(r).value_or(RevenuePeriod::days30)); },
            Binding<QString>{[this] { return Revenue::raw(choice().period); },
                             [this](const QString& v) {
                                 set(QStringLiteral("revenuePeriod"), v);
                                 // The period decides which metrics are offered and how they are
                                 // titled, so the rows below must be made again.
                                 rebuild();
                             }},
            chrome, {}, {}, m_rest);
        m_period->setObjectName(QStringLiteral("revenuePeriod"));
        addRow(withHint(new OptionRow(L(QStringLiteral("revenue.period.title"), QStringLiteral("Period")), m_period, chrome, m_rest),
                        L(QStringLiteral("revenue.period.hint"),
                          QStringLiteral("Day, week, month and year run from their start to now, in this computer’s time zone."))));
    }

    QStringList options = currencies(c.provider);
    // The chosen currency may be in no report, for instance before the first one arrives. Without
    // adding it, findData() below would return -1 and the box would show no choice.
    if (c.currency && !options.contains(*c.currency))
        options << *c.currency;
    // The currency just added stands at the end, so the list is sorted once more.
    std::sort(options.begin(), options.end());
    // A currency already chosen keeps the row visible even if the reports hold only one, so the
    // user can go back to the automatic choice.
    if (c.currency || currencies(c.provider).size() > 1) {
        m_currency = new QComboBox(m_rest);
        m_currency->setObjectName(QStringLiteral("revenueCurrency"));
        // This entry carries empty data, which makes set() remove the stored currency.
        m_currency->addItem(L(QStringLiteral("revenue.currency.auto"), QStringLiteral("Most used")), QString());
        for (const QString& code : std::as_const(options))
            m_currency->addItem(code, code);
        m_currency->setCurrentIndex(c.currency ? m_currency->findData(*c.currency) : 0);
        // activated() comes only from the user's choice, not from setting the index in code. The
        // item's data is read before rebuild() resets m_currency.
        connect(m_currency, &QComboBox::activated, this, [this](int index) {
            set(QStringLiteral("revenueCurrency"), m_currency->itemData(index).toString());
            rebuild();
        });
        addRow(withHint(new OptionRow(L(QStringLiteral("revenue.currency"), QStringLiteral("Currency")), m_currency, chrome, m_rest),
                        L(QStringLiteral("revenue.currency.hint"),
                          QStringLiteral("The tile shows one currency. Most used is the one with the most payments in the period."))));
    }

    const int n = RevenueWidget::limit(size());
    auto* numbers = new QWidget(m_rest);
    auto* list = new QVBoxLayout(numbers);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    auto* header = new OptionRow(L(QStringLiteral("revenue.numbers"), QStringLiteral("Numbers on the tile")), nullptr, chrome, numbers);
    list->addWidget(header);
    list->addWidget(optionHint(L(QStringLiteral("revenue.numbers.hint"),
                                 QStringLiteral("Tick what the tile shows and set the order with the arrows. This size shows the first %d. "
                                                "A click on a number opens its page. Only https addresses are accepted."),
                                 n),
                               chrome, numbers));
    // Ticked metrics come first in their own order, then the others the provider offers for this
    // period. With C, A ticked and A, B, C offered, the rows are C, A, B.
    QList<RevenueMetric> listed = c.metrics;
    for (RevenueMetric m : Revenue::metrics(c.provider, c.period))
        if (!listed.contains(m))
            listed << m;
    const QColor primary = UI::color(chrome.textPrimary);
    const QColor secondary = UI::color(chrome.textSecondary);
    for (RevenueMetric m : std::as_const(listed)) {
        const QString raw = Revenue::raw(m);
        // The place in the ticked list, or -1 when unticked, decides the tick, the arrows, the
        // room note and the link field of this row.
        const int i = int(c.metrics.indexOf(m));
        const bool ticked = i >= 0;
        auto* row = new QWidget(numbers);
        QHBoxLayout* r = line(row, 8);
        auto* tickButton = new QToolButton(row);
        tickButton->setObjectName(QStringLiteral("tick.") + raw);
        tickButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tickButton->setAutoRaise(true);
        tickButton->setIcon(settingsSymbolIcon(ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                               ticked ? UI::color(chrome.accent) : secondary, 13));
        tickButton->setText(RevenueWidget::title(m, c.period));
        tickButton->setFont(UI::font(12.5));
        tickButton->setCheckable(true);
        tickButton->setChecked(ticked);
        // The only ticked metric has its button disabled, matching the refusal in tick().
        tickButton->setEnabled(!(ticked && c.metrics.size() == 1));
        connect(tickButton, &QToolButton::clicked, this, [this, m] { tick(m); });
        r->addWidget(tickButton);
        // Places count from 0: with a limit of 4 and six ticked metrics, those at 4 and 5 get this
        // note. They stay ticked and show up again in a size with more room.
        if (ticked && i >= n) {
            QLabel* noRoom = UI::label(L(QStringLiteral("revenue.numbers.noroom"), QStringLiteral("No room in this size")), UI::font(10.5), secondary, row);
            noRoom->setObjectName(QStringLiteral("noroom.") + raw);
            r->addWidget(noRoom);
        }
        r->addStretch(1);
        if (ticked) {
            const auto arrow = [&](const QString& symbol, const QString& label, bool enabled, int by, const QString& name) {
                auto* b = new QToolButton(row);
                b->setObjectName(name);
                b->setAutoRaise(true);
                b->setIcon(settingsSymbolIcon(symbol, enabled ? primary : UI::color(chrome.textSecondary, 0.4), 10));
                b->setFixedSize(22, 20);
                b->setEnabled(enabled);
                b->setToolTip(label);
                b->setAccessibleName(label);
                // The metric and the step are captured by value, because the click comes long
                // after this loop has ended.
                connect(b, &QToolButton::clicked, this, [this, m, by] { move(m, by); });
                r->addWidget(b);
            };
            // With three ticked metrics the first can only go down, the last only up and the
            // middle one both ways. A single one has both arrows disabled.
            arrow(QStringLiteral("chevron.up"), L(QStringLiteral("revenue.numbers.up"), QStringLiteral("Move up")), i > 0, -1, QStringLiteral("up.") + raw);
            arrow(QStringLiteral("chevron.down"), L(QStringLiteral("revenue.numbers.down"), QStringLiteral("Move down")), i < c.metrics.size() - 1, 1,
                  QStringLiteral("down.") + raw);
        }
        list->addWidget(row);
        // Only numbers that fit on the tile get a link field. Links stored for the others stay in
        // the settings untouched.
        if (ticked && i < n) {
            const QString key = RevenueChoice::linkKey(m);
            const WidgetInstance inst = m_instance.get ? m_instance.get() : WidgetInstance{};
            // The raw stored text is shown, not the checked link, so an address that was not
            // accepted comes back for the user to correct.
            const QString stored = inst.settings.value_or(WidgetSettings{}).value(key);
            QLineEdit* field = settingsField(chrome, RevenueWidget::page(c.provider, m).toString(), numbers, 11.5);
            field->setObjectName(QStringLiteral("link.") + raw);
            field->setText(stored);
            field->setAccessibleName(L(QStringLiteral("revenue.link"), QStringLiteral("Page for %@"), RevenueWidget::title(m, c.period)));
            field->setContentsMargins(22, 0, 0, 0);
            QLabel* warning = UI::label(L(QStringLiteral("revenue.link.invalid"), QStringLiteral("Not an https address. The provider’s page opens until it is one.")),
                                        UI::font(10.5, QFont::Medium), RevenueWidget::amber(), numbers);
            warning->setObjectName(QStringLiteral("warning.") + raw);
            warning->setWordWrap(true);
            warning->setContentsMargins(22, 0, 0, 0);
            // An empty field is fine and shows no warning; other text must pass the same check
            // that RevenueChoice offers for links.
            const auto judge = [warning](const QString& text) {
                warning->setVisible(!text.trimmed().isEmpty() && !RevenueChoice::link(text));
            };
            // Setting the text in code does not emit textEdited, so the stored address is judged
            // here once.
            judge(stored);
            // Each edit is stored as typed, even while it is not yet a valid address, and emptying
            // the field removes the setting. There is no rebuild() here, since it would take away
            // the field in use.
            connect(field, &QLineEdit::textEdited, this, [this, key, judge](const QString& text) {
                set(key, text);
                judge(text);
            });
            list->addWidget(field);
            list->addWidget(warning);
        }
    }
    addRow(numbers);
    Q_UNUSED(primary);
}

} // namespace qv
