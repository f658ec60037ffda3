/*
 * Lets the user choose feeds and filter words for one News tile and shows how each feed is doing.
 * The stored "feeds" text is the one source of truth: chips and editor both write it, then sync()
 * reads it back and brings chips, editor and status lines into line with it. Typing is stored only
 * after a pause, and a chip click ends that pause first, so neither edit overwrites the other.
 * After a change of feeds the store is asked to refresh, and its statesChanged signal redraws just
 * the status lines.
 */
#include "widgets/news/NewsSettings.h"

#include "services/news/FeedStore.h"
#include "services/news/NewsFeeds.h"
#include "settings/Localization.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/news/NewsOptions.h"
#include "time/SnapshotClock.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QUrl>

namespace qv {

namespace newssettings {

constexpr qreal padX = 9, padY = 4, gap = 4, markSide = 9;

// Shared by sizeHint() and paintEvent(): the chip is measured in the font it is drawn with.
QFont titleFont()
{
    return UI::font(11, QFont::Medium);
}

} // namespace newssettings

ToggleChip::ToggleChip(const QString& title, bool on, std::function<void()> action, const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_on(on)
    , m_chrome(chrome)
{
    setText(title);
    // Qt must not flip the state on a click. The action changes the stored list, and the owner
    // then calls setOn() with what the list really holds, so a chip refused by a full list stays
    // off.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, [action] { action(); });
}

void ToggleChip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    // The check mark makes an "on" chip 13 pixels wider (mark 9, gap 4), so the layout has to ask
    // for the size again, not just repaint.
    updateGeometry();
    update();
}

QSize ToggleChip::sizeHint() const
{
    using namespace newssettings;
    const QFontMetricsF fm(titleFont());
    const qreal w = padX * 2 + fm.horizontalAdvance(text()) + (m_on ? markSide + gap : 0);
    // Rounded up, as a cut fraction would clip the title: a text 40.3 wide gives 18 + 40.3 + 13 =
    // 71.3 when on, so 72.
    return QSize(int(std::ceil(w)), int(std::ceil(fm.height() + padY * 2)));
}

void ToggleChip::paintEvent(QPaintEvent*)
{
    using namespace newssettings;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor primary = m_chrome.textPrimary.toQColor();
    QColor fill = m_on ? m_chrome.accent.toQColor() : primary;
    if (!m_on)
        fill.setAlphaF(0.07f);
    p.fillPath(capsule, fill);
    const QColor ink = m_on ? QColor(Qt::white) : primary;
    qreal x = padX;
    if (m_on) {
        settingsSymbolIcon(QStringLiteral("checkmark"), ink, int(markSide))
            .paint(&p, QRect(int(x), int((r.height() - markSide) / 2), int(markSide), int(markSide)));
        x += markSide + gap;
    }
    p.setPen(ink);
    p.setFont(titleFont());
    // The rectangle starts after the check mark, if there is one, and is a pixel wider than the
    // space between the paddings, which leaves slack for rounding of the text width.
    p.drawText(QRectF(x, 0, r.width() - x - padX + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

NewsSettings::NewsSettings(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    // The store may be absent. The page still edits the settings then; it fetches nothing, and its
    // status lines stay without a result.
    m_store = instance.services.newsFeeds ? instance.services.newsFeeds() : nullptr;
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(new OptionRow(L(QStringLiteral("news.sites"), QStringLiteral("News sites")), nullptr, chrome, this));

    auto* chipBox = new QWidget(this);
    chipBox->setObjectName(QStringLiteral("chips"));
    auto* flow = new FlowLayout(5, chipBox);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const NewsWidget::Preset& preset : chipOrder(Localization::language())) {
        // Copied for the closure: the preset belongs to the temporary list this loop runs over and
        // is gone once the loop ends.
        const QString address = preset.url;
        auto* chip = new ToggleChip(preset.name, false, [this, address] {
            // Pending typing goes in first. Otherwise toggle() would start from the older stored
            // list, and the timer would later write the editor's text over the chip's change.
            commitTyping();
            toggle(m_instance, address);
            sync();
            if (m_store)
                m_store->refresh(feeds(), SnapshotClock::systemNow(), false);
        }, chrome, chipBox);
        flow->addWidget(chip);
        // m_chips and m_chipAddresses run in parallel: sync() pairs them by index, so both must
        // grow together.
        m_chips.push_back(chip);
        m_chipAddresses.push_back(address);
    }
    stack->addWidget(chipBox);
    stack->addWidget(optionHint(L(QStringLiteral("news.sites.hint"),
                                  QStringLiteral("Click a site to add or remove it. You can also paste the address of any "
                                                 "RSS or Atom feed, one per line.")),
                                chrome, this));

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("feeds"));
    QFont mono = UI::font(11.5);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_editor->setFont(mono);
    m_editor->setFixedHeight(84);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->document()->setDocumentMargin(6);
    QColor plate = chrome.textSecondary.toQColor();
    plate.setAlphaF(0.12f);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border-radius: 8px; color: %2; }")
                                .arg(plate.name(QColor::HexArgb), chrome.textPrimary.toQColor().name(QColor::HexArgb)));
    // Filled before textChanged is connected, so that opening the page does not start the typing
    // timer and store a list nobody edited.
    m_editor->setPlainText(feeds().join(QLatin1Char('\n')));
    // Each start() on a running timer begins the pause anew, so a burst of keystrokes ends in one
    // store.
    m_typing.setSingleShot(true);
    m_typing.setInterval(typingPauseMs);
    // Stored, and so fetched, once the typing pauses: a half-typed address is never asked for.
    connect(&m_typing, &QTimer::timeout, this, &NewsSettings::storeTyped);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_writing)
            m_typing.start();
    });
    stack->addWidget(m_editor);

    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setProperty(OptionStack::hintProperty, true);
    m_statusLines = new QVBoxLayout(m_status);
    m_statusLines->setContentsMargins(0, 0, 0, 0);
    m_statusLines->setSpacing(3);
    stack->addWidget(m_status);

    // Used only while the constructor runs, as it holds the stack and the theme by reference. The
    // handler connected inside outlives it and therefore takes its own copy of the binding.
    const auto wordsField = [&](const WidgetOption& option) {
        QLineEdit* field = settingsField(chrome, L(QStringLiteral("news.words.placeholder"), QStringLiteral("Words, separated by commas")), this);
        field->setObjectName(option.key);
        field->setMaximumWidth(240);
        const WidgetInstance current = m_instance.get();
        field->setText(option.stored(&current).value_or(QString()));
        const SettingsBinding b = bind(m_instance, option);
        // textEdited fires for the user's input but not for setText(), so filling the field writes
        // nothing back. Words are stored at every keystroke, without the pause the addresses get,
        // because they filter headlines and start no fetch here.
        connect(field, &QLineEdit::textEdited, this, [b](const QString& text) { b.set(text); });
        stack->addWidget(new OptionRow(L(option.labelKey, option.label), field, chrome, this));
        return field;
    };
    m_only = wordsField(NewsOptions::only());
    m_hide = wordsField(NewsOptions::hide());

    const WidgetOption& read = NewsOptions::read();
    m_read = optionSelector(read, m_instance, chrome, this);
    stack->addWidget(new OptionRow(L(read.labelKey, read.label), m_read, chrome, this));

    const WidgetOption& images = NewsOptions::images();
    const SettingsBinding imagesBinding = bind(m_instance, images);
    m_images = new SettingsToggle(
        Binding<bool>{[this] {
                          // Read afresh at each call and through the same reader the tile uses, so
                          // switch and tile agree on what a missing value means.
                          const WidgetInstance i = m_instance.get();
                          return NewsOptions::showsImages(&i);
                      },
                      [imagesBinding](const bool& on) { imagesBinding.set(on ? QStringLiteral("on") : QStringLiteral("off")); }},
        L(images.labelKey, images.label), std::nullopt, chrome, this);
    stack->addWidget(new OptionRow(L(images.labelKey, images.label), m_images, chrome, this));

    const WidgetOption& interval = NewsOptions::interval();
    QList<QPair<QString, QString>> seconds;
    // The option's own labels are bare digits; here "10" becomes "10 s" in the interface language,
    // while the stored value stays "10".
    for (const WidgetOptionValue& v : interval.values)
        seconds.push_back({v.value, L(QStringLiteral("news.seconds"), QStringLiteral("%@ s"), v.value)});
    m_interval = optionSelector(seconds, bind(m_instance, interval), chrome, this);
    stack->addWidget(new OptionRow(L(interval.labelKey, interval.label), m_interval, chrome, this));
    stack->addWidget(optionHint(L(QStringLiteral("news.use.hint"),
                                  QStringLiteral("Click a headline to read it in your browser. Scroll over the widget to "
                                                 "move through the headlines.")),
                                chrome, this));

    // Only the status lines follow the store. A feed that arrives while the user types must not
    // touch the editor or the chips.
    if (m_store)
        connect(m_store, &FeedStore::statesChanged, this, [this] { showStatus(); });
    // Comes last because it needs the chips, the editor and the status layout to exist.
    sync();
}

QStringList NewsSettings::feeds() const
{
    // Reads the instance anew instead of keeping a list, so a value just written through a binding
    // is seen by the next call.
    const WidgetInstance i = m_instance.get();
    return NewsWidget::feeds(i.settings ? i.settings : std::optional<QMap<QString, QString>>(QMap<QString, QString>()));
}

QList<NewsWidget::Preset> NewsSettings::chipOrder(const QString& language)
{
    // Two passes in one: both parts keep the presets' own order. Languages de, en, fr, en with
    // "en" asked for come out as en, en, de, fr; a language without presets leaves the order
    // unchanged.
    QList<NewsWidget::Preset> first, rest;
    for (const NewsWidget::Preset& p : NewsWidget::presets())
        (p.language == language ? first : rest).push_back(p);
    return first + rest;
}

void NewsSettings::toggle(const WidgetInstanceBinding& instance, const QString& address)
{
    WidgetInstance i = instance.get();
    QStringList list = NewsWidget::feeds(i.settings ? i.settings : std::optional<QMap<QString, QString>>());
    // Compared as exact text, as sync() does for the chips: the same site typed in another
    // spelling is a separate entry and leaves its chip off.
    if (const qsizetype at = list.indexOf(address); at >= 0)
        list.removeAt(at);
    else if (list.size() < NewsWidget::maxFeeds)
        list.push_back(address);
    // Writes the whole list as read above, not just the one address, so entries that were not
    // stored one by one become stored text now.
    bind(instance, NewsOptions::feeds()).set(list.join(QLatin1Char('\n')));
}

namespace {
constexpr int kStatusNameWidth = 240; // pixels of a status line's feed name
} // namespace

// Gives one entry per address, in the given order. The name is the feed's own title, else the
// address's host, else the address itself. A missing detail means that neither a feed nor an error
// is there yet, which showStatus() words as loading.
QList<NewsSettings::Status> NewsSettings::status(const QStringList& feeds, const FeedStore* store)
{
    QList<Status> out;
    for (const QString& address : feeds) {
        const auto state = store ? store->state(FeedStore::keyOf(address)) : std::nullopt;
        Status s;
        const QUrl url(address.trimmed());
        if (state && state->feed && !state->feed->title.isEmpty())
            s.name = state->feed->title;
        else if (url.isValid() && !url.host().isEmpty())
            s.name = url.host();
        else
            s.name = address;
        // A loaded feed wins over an error: if a later fetch failed, the line still counts the
        // headlines at hand.
        if (state && state->feed) {
            s.detail = L(QStringLiteral("news.status.ok"), QStringLiteral("%d headlines"), int(state->feed->items.size()));
        } else if (state && state->error) {
            s.detail = *state->error;
            s.ok = false;
        }
        out.push_back(s);
    }
    return out;
}

void NewsSettings::commitTyping()
{
    // Without a pending change nothing is written, so a chip click does not store the editor's
    // text needlessly.
    if (!m_typing.isActive())
        return;
    m_typing.stop();
    storeTyped();
}

void NewsSettings::storeTyped()
{
    // Stores the text just as typed; feeds() does the reading. The timer is no longer running
    // here, so sync() may rewrite the editor, but only if the focus has left it.
    bind(m_instance, NewsOptions::feeds()).set(m_editor->toPlainText());
    sync();
    if (m_store)
        m_store->refresh(feeds(), SnapshotClock::systemNow(), false);
}

void NewsSettings::sync()
{
    const QStringList list = feeds();
    for (int c = 0; c < m_chips.size(); ++c)
        m_chips.at(c)->setOn(list.contains(m_chipAddresses.at(c)));
    // Chips that changed width may wrap into a different number of rows, so their box has to
    // report a new height.
    if (m_chips.size())
        m_chips.first()->parentWidget()->updateGeometry();
    // The editor keeps what is being typed; otherwise it shows the list as read.
    if (!m_typing.isActive() && !m_editor->hasFocus()) {
        // setPlainText() emits textChanged at once; the flag keeps that from starting the timer,
        // which would store the page's own text as if it had been typed.
        m_writing = true;
        m_editor->setPlainText(list.join(QLatin1Char('\n')));
        m_writing = false;
    }
    showStatus();
}

void NewsSettings::showStatus()
{
    // Rows are rebuilt from scratch. takeAt() hands over the layout item but not its widget, so
    // both are released, the widget once control is back in the event loop.
    while (QLayoutItem* item = m_statusLines->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<Status> lines = status(feeds(), m_store);
    m_status->setVisible(!lines.isEmpty());
    const QColor accent = m_chrome.accent.toQColor();
    for (const Status& s : lines) {
        auto* row = new QWidget(m_status);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(5);
        // Three states: no detail yet, a loaded feed, and an error. Only the error gets the orange
        // tint below.
        const QString symbol = !s.detail ? QStringLiteral("circle.dotted")
                               : s.ok    ? QStringLiteral("checkmark.circle.fill")
                                         : QStringLiteral("exclamationmark.triangle.fill");
        const QColor tint = s.detail && !s.ok ? QColor(255, 149, 0) : accent;
        auto* icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("symbol"));
        icon->setProperty("symbol", symbol);
        icon->setPixmap(settingsSymbolIcon(symbol, tint, 12).pixmap(12, 12));
        h->addWidget(icon);
        // A feed's title is the site's text: cut to one short line, so that a long one cannot widen the page.
        const QFont nameFont = UI::font(11);
        auto* name = UI::label(QFontMetrics(nameFont).elidedText(s.name, Qt::ElideRight, kStatusNameWidth), nameFont,
                               m_chrome.textPrimary.toQColor(), row);
        name->setTextFormat(Qt::PlainText);
        // The tooltip carries the uncut name. Tooltips guess whether text is rich, so markup in a
        // feed's title is escaped; the label is set to plain text instead.
        name->setToolTip(s.name.toHtmlEscaped());
        name->setObjectName(QStringLiteral("name"));
        h->addWidget(name);
        h->addStretch(1);
        h->addSpacing(4);
        auto* detail = UI::label(s.detail.value_or(L(QStringLiteral("news.loading"), QStringLiteral("Loading headlines…"))),
                                 UI::font(11), m_chrome.textSecondary.toQColor(), row);
        detail->setTextFormat(Qt::PlainText);
        detail->setObjectName(QStringLiteral("detail"));
        h->addWidget(detail);
        m_statusLines->addWidget(row);
    }
    m_status->updateGeometry();
    updateGeometry();
}

void NewsSettings::showEvent(QShowEvent* event)
{
    // Opening the page asks for the feeds not loaded yet (a loaded one is
    // not fetched again before its time), so each gets its status; a
    // picture of the page shows the states as they are and fetches nothing.
    QWidget::showEvent(event);
    if (m_store && !m_instance.picture)
        m_store->refresh(feeds(), SnapshotClock::systemNow(), false);
    showStatus();
}

} // namespace qv
