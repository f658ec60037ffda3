/*
 * Builds the software update page as a column of cards and makes the whole column anew when the
 * update service signals a change or the chrome changes. The constructor sets up the scroll frame
 * and the connections once; rebuild() then empties the column and asks one builder for each card.
 * Wording and visibility mostly come from UpdatesModel, fed by the snapshot that inputs() takes,
 * so the builders are left with layout and colours. Clicks go to the update service or to the
 * environment's openURL, and the service's signals bring the page to its new state.
 */
#include "ui/updates/UpdatesPane.h"

#include "kit/SymbolLibrary.h"
#include "services/updates/MakerWebsite.h"
#include "services/updates/UpdateService.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/PaneShapes.h"
#include "ui/kit/SettingsDisclosure.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/updates/FaceButton.h"
#include "ui/updates/LogoMark.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// A pill: text on a capsule.
QLabel* pill(const QString& text, const QFont& font, QColor ink, QColor fill, QMargins padding, QWidget* parent)
{
    QLabel* label = UI::label(text, font, ink, parent);
    label->setContentsMargins(padding);
    // The radius is half the text height plus the vertical padding, which rounds the ends fully: a
    // font 16 high with 2 above and below gives 10. HexArgb keeps the fill's alpha; without it a
    // translucent tint would turn opaque.
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                             .arg(fill.name(QColor::HexArgb))
                             .arg(int((QFontMetrics(font).height() + padding.top() + padding.bottom()) / 2)));
    // Fixed both ways, so that a layout cannot stretch the capsule.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}


} // namespace

// The live collaborators. The constructor takes another Environment as readily: a null service, an
// absent website and an empty openURL are each checked for where they are used.
UpdatesPane::Environment UpdatesPane::standard()
{
    Environment env;
    env.updates = &UpdateService::shared();
    env.website = MakerWebsite::base();
    env.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    env.notes = UpdateService::changelog(false);
    return env;
}

// The update service is held by plain pointer and not owned, so it has to outlive the pane. The
// column layout must exist before the rebuild() at the end, which fills it.
UpdatesPane::UpdatesPane(bool embedInScroll, Environment environment, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_chrome(chrome)
{
    // Its cards hold nothing of the user's: they are made again in the new chrome.
    UI::followChrome(this, m_chrome, [this] { rebuild(); });
    setObjectName(QStringLiteral("updatesPane"));
    auto* page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(26);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PaneScroll(embedInScroll, page, this));
    if (m_env.updates) {
        // Three signals lead to the same full rebuild, so a change that fires several of them
        // builds the page several times. Nothing kept in a card's widgets survives that.
        connect(m_env.updates, &UpdateService::stateChanged, this, &UpdatesPane::rebuild);
        connect(m_env.updates, &UpdateService::lastCheckedChanged, this, &UpdatesPane::rebuild);
        connect(m_env.updates, &UpdateService::pendingVersionChanged, this, &UpdatesPane::rebuild);
    }
    rebuild();
}

UpdatesModel::Inputs UpdatesPane::inputs() const
{
    UpdatesModel::Inputs in;
    // Without a service the defaults stand: no updater, idle, nothing pending.
    // UpdatesModel::status answers these with the package manager's line.
    if (!m_env.updates)
        return in;
    const UpdateService& u = *m_env.updates;
    in.updater = u.isRunning();
    in.state = u.state();
    // An absent version becomes an empty string here, while pending stays optional, because its
    // mere presence decides whether the card is shown.
    in.availableVersion = u.availableVersion().value_or(QString());
    in.pending = u.pendingVersion();
    in.lastChecked = u.lastChecked();
    return in;
}

void UpdatesPane::rebuild()
{
    // takeAt(0) hands over the item and shortens the layout, so the loop ends when it returns
    // null. Item and widget are freed separately; the stretch at the end has no widget, so only
    // its item goes.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the page at once; deleted once the event that led here is done.
            w->hide();
            w->setParent(nullptr);
            // A click on the check button can change the service's state and lead here while that
            // button is still emitting clicked; deleting it at once would destroy the sender in
            // the middle of its own signal.
            w->deleteLater();
        }
        delete item;
    }
    auto* header = new PaneHeader(L(QStringLiteral("updates.title"), QStringLiteral("Software Update")),
                                  L(QStringLiteral("updates.subtitle"), QStringLiteral("Keep Quorvane fresh.")),
                                  std::nullopt, std::nullopt, m_chrome);
    m_column->addWidget(header);
    m_column->addWidget(heroCard());
    const UpdatesModel::Inputs in = inputs();
    if (UpdatesModel::showsPendingCard(in))
        m_column->addWidget(pendingCard(*in.pending));
    // Without a website no tile has an address, and the row would be an empty widget that still
    // takes the column's spacing.
    if (m_env.website)
        m_column->addWidget(linksRow());
    m_column->addWidget(releaseGroup());
    // The stretch takes up spare height, so the cards stay together at the top.
    m_column->addStretch(1);
}

// The card is made without a parent and gets one when rebuild() adds it to the column, so a caller
// has to place what this returns. The same holds for the other card builders.
QWidget* UpdatesPane::heroCard()
{
    auto* card = new RoundedFill(UI::color(m_chrome.accent, 0.16), UI::color(m_chrome.accent, 0.28), 16, nullptr,
                                 UI::color(m_chrome.accent, 0.03));
    card->setObjectName(QStringLiteral("updatesHero"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(16);
    // The icon widget holds the shadow's margin within its own size: 9 on the right, which
    // together with the row's spacing of 16 leaves 25 between the icon and the text.
    row->addWidget(new PaneAppIcon(64, 0.25, 6, 3, card));
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(UI::label(QStringLiteral("Quorvane"), UI::roundedFont(18), UI::ink(m_chrome, &Theme::textPrimary), card));
    const UpdatesModel::Inputs in = inputs();
    const UpdatesModel::Status st = UpdatesModel::status(in);
    // Without a service the application's own version stands in. releaseGroup() makes the same
    // choice, so the version on the pill and the note tagged "Current" agree; change both
    // together.
    const QString version = m_env.updates ? m_env.updates->currentVersion() : QCoreApplication::applicationVersion();
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // The tints are translucent, so the ink is worked out against their composite: the surface,
    // the card's 0.16 of accent, then the pill's own 0.16. A change to either tint has to be
    // repeated in this expression.
    QLabel* versionPill = pill(L(QStringLiteral("updates.hero.version"), QStringLiteral("Version %1")).arg(version),
                               UI::font(12, QFont::DemiBold),
                               // on the pill's tint over the card's
                               UI::accentInk(m_chrome, UI::over(UI::over(UI::color(m_chrome.surface), UI::color(m_chrome.accent, 0.16)),
                                                                UI::color(m_chrome.accent, 0.16))),
                               UI::color(m_chrome.accent, 0.16),
                               QMargins(8, 2, 8, 2), card);
    versionPill->setObjectName(QStringLiteral("versionPill"));
    line->addWidget(versionPill);
    line->addWidget(new SymbolMark(st.symbol, st.color, 15, card));
    QLabel* title = UI::label(st.title, UI::font(12, QFont::Medium), UI::ink(m_chrome, &Theme::textPrimary, 0.9), card, true);
    title->setObjectName(QStringLiteral("statusTitle"));
    // The stretch gives the title the rest of the line, where it may wrap, while the pill and the
    // symbol keep their own width.
    line->addWidget(title, 1);
    text->addLayout(line);
    QLabel* detail = UI::label(st.detail, UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), card, true);
    detail->setObjectName(QStringLiteral("statusDetail"));
    text->addWidget(detail);
    row->addLayout(text, 1);
    if (UpdatesModel::showsCheckButton(in)) {
        row->addSpacing(12);
        const bool checking = in.state == UpdateService::State::checking;
        // The style flag is true only when nothing is pending. With a version pending, the install
        // button in the card below carries it instead, so one of the two stands out at a time.
        auto* check = new KitButton(checking ? L(QStringLiteral("updates.checking"), QStringLiteral("Checking…"))
                                             : L(QStringLiteral("updates.check"), QStringLiteral("Check for Updates")),
                                    SettingsButtonStyle{!in.pending.has_value()}, m_chrome, card);
        check->setObjectName(QStringLiteral("checkForUpdates"));
        // Off while a check runs. Nothing switches this button on again: the next state change
        // rebuilds the page and makes a new one.
        check->setEnabled(!checking);
        connect(check, &QAbstractButton::clicked, this, [this] {
            if (m_env.updates)
                m_env.updates->checkForUpdates();
        });
        row->addWidget(check);
    }
    return card;
}

QWidget* UpdatesPane::pendingCard(const QString& version)
{
    const QColor orange = UpdatesModel::updateOrange();
    // Fill and border are copies of the symbol's orange that differ only in alpha, 0.1 and 0.45,
    // so the card follows if updateOrange() changes.
    QColor fill = orange;
    fill.setAlphaF(0.1f);
    QColor stroke = orange;
    stroke.setAlphaF(0.45f);
    auto* card = new RoundedFill(fill, stroke, 14, nullptr);
    card->setObjectName(QStringLiteral("pendingCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(new SymbolMark(QStringLiteral("arrow.down.circle.fill"), orange, 28, card));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(UI::label(L(QStringLiteral("updates.pending.title"), QStringLiteral("Version %1 is ready")).arg(version),
                              UI::font(13.5, QFont::Bold), UI::ink(m_chrome, &Theme::textPrimary), card));
    text->addWidget(UI::label(L(QStringLiteral("updates.pending.sub"),
                                QStringLiteral("It is not installed yet. Installing takes a few seconds and keeps all your widgets.")),
                              UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), card, true));
    row->addLayout(text, 1);
    row->addSpacing(10);
    // Only a version with a row in the article table, and only with a website, gets this button:
    // 2.24.1 asks for the page /news/quorvane-2-24, while 2.22 has no row and leaves just the
    // install button.
    if (const auto url = UpdatesModel::articleURL(version, m_env.website)) {
        auto* whatsNew = new KitButton(L(QStringLiteral("updates.pending.whatsnew"), QStringLiteral("What’s new")),
                                       SettingsButtonStyle{false}, m_chrome, card);
        whatsNew->setObjectName(QStringLiteral("pendingWhatsNew"));
        // The address is captured by value, since url is gone when this block ends, long before a
        // click.
        connect(whatsNew, &QAbstractButton::clicked, this, [this, u = *url] {
            if (m_env.openURL)
                m_env.openURL(u);
        });
        row->addWidget(whatsNew);
    }
    auto* install = new KitButton(L(QStringLiteral("updates.pending.install"), QStringLiteral("Install Update")),
                                  SettingsButtonStyle{true}, m_chrome, card);
    install->setObjectName(QStringLiteral("pendingInstall"));
    connect(install, &QAbstractButton::clicked, this, [this] {
        if (m_env.updates)
            m_env.updates->checkForUpdates();
    });
    row->addWidget(install);
    return card;
}

QWidget* UpdatesPane::linksRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("updatesLinks"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The path is resolved against the website; the name becomes the object name of the tile's
    // button.
    struct Tile {
        QString title, sub, symbol, path, name;
    };
    const QList<Tile> tiles{
        {L(QStringLiteral("updates.link.changelog"), QStringLiteral("All changes")),
         L(QStringLiteral("updates.link.changelog.sub"), QStringLiteral("Every version on the website")),
         QStringLiteral("list.bullet.rectangle"), QStringLiteral("/changelog"), QStringLiteral("linkChangelog")},
        {L(QStringLiteral("updates.link.news"), QStringLiteral("News")),
         L(QStringLiteral("updates.link.news.sub"), QStringLiteral("Articles about each update")), QStringLiteral("newspaper"),
         QStringLiteral("/news"), QStringLiteral("linkNews")},
    };
    for (const Tile& t : tiles) {
        // A path that yields no address drops its tile. Those that remain share the width equally
        // through their stretch of 1.
        const auto url = MakerWebsite::page(m_env.website, t.path);
        if (!url)
            continue;
        auto* box = new RoundedFill(UI::color(m_chrome.textSecondary, 0.08), QColor(), 12, row);
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(10, 10, 10, 10);
        inner->setSpacing(10);
        inner->addWidget(new SymbolMark(t.symbol, UI::color(m_chrome.accent), 18, box));
        auto* words = new QVBoxLayout;
        words->setSpacing(1);
        words->addWidget(UI::label(t.title, UI::font(12.5, QFont::DemiBold), UI::ink(m_chrome, &Theme::textPrimary), box));
        words->addWidget(UI::label(t.sub, UI::font(11), UI::ink(m_chrome, &Theme::textSecondary), box));
        inner->addLayout(words, 1);
        inner->addWidget(new SymbolMark(QStringLiteral("arrow.up.right"), UI::color(m_chrome.textSecondary), 11, box));
        // The button's layout takes the box over, so the box moves from the row to the button. It
        // lets mouse events through, which makes the whole tile one click target.
        auto* button = new FaceButton(box, row);
        button->setObjectName(t.name);
        button->setToolTip(url->toString().toHtmlEscaped());
        connect(button, &QAbstractButton::clicked, this, [this, u = *url] {
            if (m_env.openURL)
                m_env.openURL(u);
        });
        line->addWidget(button, 1);
    }
    return row;
}

QWidget* UpdatesPane::releaseGroup()
{
    auto* group = new SettingsGroup(L(QStringLiteral("updates.whatsnew.card"), QStringLiteral("What’s New")), std::nullopt,
                                    m_chrome);
    group->setObjectName(QStringLiteral("releaseNotes"));
    // Notes newer than the running version are gone before the counting, so the split covers only
    // what may be shown: of 8 notes with one too new, 3 stand open and 4 are folded, and the
    // disclosure shows "4".
    const QList<ReleaseNote> notes = UpdatesModel::notesUpTo(
        m_env.notes, m_env.updates ? m_env.updates->currentVersion() : QCoreApplication::applicationVersion());
    // The test against the size covers a list shorter than shownInFull; an empty one adds no rows
    // at all.
    for (int i = 0; i < notes.size() && i < UpdatesModel::shownInFull; ++i)
        group->addRow(releaseBlock(notes[i]));
    // With three notes or fewer there is no disclosure, rather than one that opens on nothing.
    if (const int earlier = UpdatesModel::earlierCount(int(notes.size())); earlier > 0) {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // Starts where the loop above stopped. Both use shownInFull, so no note is skipped or
        // shown twice.
        for (int i = UpdatesModel::shownInFull; i < notes.size(); ++i)
            stack->addWidget(releaseBlock(notes[i]));
        auto* disclosure = new SettingsDisclosure(L(QStringLiteral("updates.earlier"), QStringLiteral("Earlier versions")),
                                                  QString::number(earlier), false, content, m_chrome);
        disclosure->setObjectName(QStringLiteral("earlierVersions"));
        group->addRow(disclosure);
    }
    return group;
}

QWidget* UpdatesPane::releaseBlock(const ReleaseNote& note)
{
    auto* block = new QWidget;
    // The version keeps the names of the blocks apart, as in "release_2.23"; the article link
    // below is named in the same way.
    block->setObjectName(QStringLiteral("release_") + note.version);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // A local copy of the row font, so the heavier weight stays with this heading.
    QFont semibold = UI::Text::row();
    semibold.setWeight(QFont::DemiBold);
    heading->addWidget(UI::label(L(QStringLiteral("Version %@"), QStringLiteral("Version %@"), note.version), semibold,
                                 UI::ink(m_chrome, &Theme::textPrimary), block));
    // An absent or empty tag yields nothing, so an untagged note gets no empty capsule.
    if (const auto tag = UpdatesModel::tagText(note.tag)) {
        // The kit's prominent control colours: its label reads on its fill.
        QLabel* tagPill = pill(*tag, UI::font(9, QFont::Bold), m_chrome.prominentLabel().toQColor(),
                               m_chrome.prominentFill(false, false).toQColor(),
                               QMargins(7, 2, 7, 2), block);
        tagPill->setObjectName(QStringLiteral("tagPill"));
        heading->addWidget(tagPill);
    }
    heading->addStretch(1);
    heading->addWidget(UI::label(note.date, UI::Text::hint(), UI::ink(m_chrome, &Theme::textSecondary), block));
    column->addLayout(heading);
    if (note.headline) {
        QFont medium = UI::Text::row();
        medium.setWeight(QFont::Medium);
        column->addWidget(UI::label(*note.headline, medium, UI::ink(m_chrome, &Theme::textPrimary), block, true));
    }
    // Kept for one note only, so a line may appear again under another version. The lines "A",
    // "B", "A" give two bullets in the order of first appearance.
    QStringList shown;
    for (const QString& line : note.highlights) {
        // The plain line of fixes stands for several lines at once: shown once.
        if (shown.contains(line))
            continue;
        shown << line;
        auto* bullet = new QHBoxLayout;
        bullet->setSpacing(8);
        auto* dot = new RoundedFill(UI::color(m_chrome.textSecondary, 0.6), QColor(), 2, block);
        dot->setFixedSize(4, 4);
        auto* dotColumn = new QVBoxLayout;
        // The 7 on top brings the dot down beside the first line of text, and the stretch under it
        // keeps it there when the text wraps over several lines.
        dotColumn->setContentsMargins(0, 7, 0, 0);
        dotColumn->addWidget(dot);
        dotColumn->addStretch(1);
        bullet->addLayout(dotColumn);
        bullet->addWidget(UI::label(line, UI::font(12.5), UI::ink(m_chrome, &Theme::textPrimary, 0.92), block, true), 1);
        column->addLayout(bullet);
    }
    if (const auto url = UpdatesModel::articleURL(note.version, m_env.website)) {
        // The arrow is joined on after the lookup, so translations do not have to carry it.
        auto* label = UI::label(L(QStringLiteral("updates.article"), QStringLiteral("Read the article")) + QStringLiteral(" ↗"),
                                UI::font(12, QFont::DemiBold), UI::ink(m_chrome, &Theme::accent), block);
        auto* link = new FaceButton(label, block);
        link->setObjectName(QStringLiteral("article_") + note.version);
        link->setToolTip(url->toString().toHtmlEscaped());
        connect(link, &QAbstractButton::clicked, this, [this, u = *url] {
            if (m_env.openURL)
                m_env.openURL(u);
        });
        // Aligned left, the link keeps the width of its text; otherwise the clickable area would
        // span the whole column.
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    return block;
}

} // namespace qv
