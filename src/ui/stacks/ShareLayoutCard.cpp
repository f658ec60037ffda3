/*
 * Runs the sharing card: it draws a picture of the desktop, saves it as a board file or opens
 * someone else's board. Each step copies m_state, changes the copy and hands it to setState, which
 * updates the widgets through refresh and emits stateChanged. Rendering and the board dialogs come
 * from a process-wide set of services, which has to be filled with setServices before those
 * buttons can achieve anything. A picture goes from board() through a deferred render to a file in
 * pictureFolder(), and the menu then works on that file.
 */
#include "ShareLayoutCard.h"

#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/FileManager.h"
#include "settings/AppPaths.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"

Q_LOGGING_CATEGORY(lcShareCard, "quorvane.ui")

namespace qv {

namespace {

const QColor kPink = QColor::fromRgbF(0.95f, 0.42f, 0.58f);

// One set of hooks shared by all cards, created on first use. Its hooks start out empty, so code
// here tests a hook before calling it.
ShareLayoutCard::Services& servicesSlot()
{
    static ShareLayoutCard::Services services;
    return services;
}

// The invitation's pink backing.
class PromptBacking : public QWidget {
public:
    explicit PromptBacking(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::continuousRoundedRect(QRectF(rect()), 10), UI::withAlpha(kPink, 0.10));
    }
};

// The "sparkles" symbol at 16 points in the pink accent.
class Sparkles : public QWidget {
public:
    explicit Sparkles(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        SymbolLibrary::instance().draw(p, QStringLiteral("sparkles"), QRectF(0, 0, 19.2, 19.2), kPink);
    }
};

// The box comes back without a parent and owns the content through its layout; the caller has to
// put it into a parent that will delete it.
QWidget* padded(QWidget* content, int pad = 16)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->addWidget(content);
    return box;
}

} // namespace

// State.

QString ShareCardState::renderingText() { return L(QStringLiteral("share.rendering"), QStringLiteral("Making the picture…")); }
QString ShareCardState::failedText()
{
    return L(QStringLiteral("share.render.failed"), QStringLiteral("The picture could not be made."));
}
QString ShareCardState::savedText()
{
    return L(QStringLiteral("share.saved"),
             QStringLiteral("Board saved. Send the file to a friend; they open it with a double click."));
}
QString ShareCardState::copiedText() { return L(QStringLiteral("share.copied"), QStringLiteral("Caption copied.")); }

// Sets busy until renderFinished clears it, so every start needs its finish on success and failure
// alike; otherwise the card would stay busy.
void ShareCardState::renderStarted()
{
    busy = true;
    message = renderingText();
}

// Success removes the progress text without a replacement, since the share menu opens next; a
// failure leaves its text standing.
void ShareCardState::renderFinished(bool ok)
{
    busy = false;
    if (ok)
        message.reset();
    else
        message = failedText();
}

// Leaves busy alone, so saving a board does not disturb a picture that is still waiting to be
// drawn.
void ShareCardState::boardSaved()
{
    message = savedText();
    showSocialPrompt = true;
}

// Card.

void ShareLayoutCard::setServices(Services services) { servicesSlot() = std::move(services); }
const ShareLayoutCard::Services& ShareLayoutCard::services() { return servicesSlot(); }

// Prefers a folder of its own below the runtime directory and falls back to a temporary one. An
// empty result means neither could be had, and sharePicture treats that as a failed render.
QString ShareLayoutCard::pictureFolder()
{
    const QString runtime = AppPaths::runtimeDir();
    if (!runtime.isEmpty()) {
        const QString folder = QDir(runtime).filePath(QStringLiteral("quorvane"));
        const QFileInfo info(folder);
        // The rights are narrowed to the owner right after this call creates the folder; one that
        // already exists keeps the rights it has.
        if (!info.exists() && QDir().mkpath(folder))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A new QFileInfo is needed because the first may have cached its answers from before
        // mkpath. A plain file or a symbolic link under this name is turned down and the temporary
        // folder is used.
        const QFileInfo made(folder);
        if (made.isDir() && !made.isSymLink())
            return folder;
    }
    // No runtime folder: one private temporary folder for the process.
    static QTemporaryDir fallback(QDir::tempPath() + QStringLiteral("/quorvane-share-XXXXXX"));
    // The static object keeps the same path for every call and removes the folder with its
    // contents when the process exits normally.
    return fallback.isValid() ? fallback.path() : QString();
}

ShareLayoutCard::ShareLayoutCard(Setup setup, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("shareCard"));
    // Read from m_setup because the parameter has been moved from by now.
    const Theme& chrome = m_setup.chrome;
    const QString footer =
        L(QStringLiteral("share.note"),
          QStringLiteral("The picture shows your wallpaper and widgets with sample content, never your own data. The "
                         "board file is small, carries every widget with its position and settings, and leaves out "
                         "notes, folders, places and anything personal. Whoever opens it adds it with one click."));
    auto* group = new SettingsGroup(L(QStringLiteral("share.title"), QStringLiteral("Share your Desktop")), footer, chrome, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("shareName"));
    m_name->setPlaceholderText(L(QStringLiteral("share.name.placeholder"), QStringLiteral("Name your desktop (optional)")));
    m_name->setFixedWidth(260);
    m_name->setFont(UI::font(13));
    m_name->setFrame(false);
    m_name->setTextMargins(10, 6, 10, 6);
    // HexArgb writes the alpha into the colour; the plain form of name() would drop it and paint
    // the 0.06 tint fully opaque.
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border-radius: 8px; }")
                              .arg(UI::color(chrome.textPrimary, 0.06).name(QColor::HexArgb),
                                   chrome.textPrimary.toQColor().name(QColor::HexArgb)));
    // The stored name is filled in before textChanged is connected, so loading it does not write
    // it back. A card that is not live neither reads nor changes the preference.
    if (m_setup.live)
        m_name->setText(Preferences::standard().stringValue(nameKey));
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_setup.live)
            Preferences::standard().setValue(nameKey, text);
    });
    group->addRow(new SettingsRow(L(QStringLiteral("share.name.label"), QStringLiteral("Name")), std::nullopt, false, m_name, chrome));

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_share = new KitButton(L(QStringLiteral("share.picture"), QStringLiteral("Share Picture…")), SettingsButtonStyle{true}, chrome);
    m_share->setObjectName(QStringLiteral("sharePicture"));
    m_save = new KitButton(L(QStringLiteral("share.saveBoard"), QStringLiteral("Save Board…")), SettingsButtonStyle{false}, chrome);
    m_save->setObjectName(QStringLiteral("shareSaveBoard"));
    m_open = new KitButton(L(QStringLiteral("share.openBoard"), QStringLiteral("Open a Board…")), SettingsButtonStyle{false}, chrome);
    m_open->setObjectName(QStringLiteral("shareOpenBoard"));
    m_share->setSymbol(QStringLiteral("photo.on.rectangle.angled"));
    m_save->setSymbol(QStringLiteral("square.and.arrow.up"));
    m_open->setSymbol(QStringLiteral("square.and.arrow.down"));
    // Inside a dialog an auto-default button could be pressed by Return while the user types a
    // name.
    for (QPushButton* b : {m_share, m_save, m_open}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(m_share, &QPushButton::clicked, this, &ShareLayoutCard::sharePicture);
    connect(m_save, &QPushButton::clicked, this, &ShareLayoutCard::saveBoard);
    connect(m_open, &QPushButton::clicked, this, &ShareLayoutCard::openBoard);
    group->addRow(padded(buttons));

    m_message = UI::label(QString(), UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), nullptr, true);
    m_message->setObjectName(QStringLiteral("shareMessage"));
    m_messageRow = padded(m_message);
    group->addRow(m_messageRow);

    // The invitation, after a saved board.
    auto* backing = new PromptBacking;
    auto* promptRow = new QHBoxLayout(backing);
    promptRow->setContentsMargins(12, 12, 12, 12);
    promptRow->setSpacing(10);
    promptRow->addWidget(new Sparkles, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel* title = UI::label(L(QStringLiteral("share.prompt.title"), QStringLiteral("Show it off")), UI::font(12, QFont::DemiBold),
                              UI::ink(chrome, &Theme::textPrimary));
    title->setObjectName(QStringLiteral("sharePromptTitle"));
    column->addWidget(title);
    column->addWidget(UI::label(L(QStringLiteral("share.prompt.body"),
                                  QStringLiteral("Post your desktop on Instagram, TikTok, X or Reddit with %@ and other "
                                                 "Linux desktop fans will find it."),
                                  QStringLiteral("#Quorvane")),
                                UI::font(10.5), UI::ink(chrome, &Theme::textSecondary), nullptr, true));
    auto* promptButtons = new QHBoxLayout;
    promptButtons->setSpacing(8);
    m_promptShare = new KitButton(L(QStringLiteral("share.prompt.share"), QStringLiteral("Share Picture…")),
                                  AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome);
    m_promptShare->setObjectName(QStringLiteral("sharePromptPicture"));
    auto* copy = new KitButton(L(QStringLiteral("share.prompt.copy"), QStringLiteral("Copy Caption")),
                               AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome);
    copy->setObjectName(QStringLiteral("sharePromptCopy"));
    auto* later = new QPushButton(L(QStringLiteral("share.prompt.later"), QStringLiteral("Not now")));
    later->setObjectName(QStringLiteral("sharePromptLater"));
    later->setFlat(true);
    later->setFont(UI::font(11));
    later->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(chrome.textSecondary.toQColor().name()));
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce one.
    for (QPushButton* b : {m_promptShare, static_cast<QPushButton*>(copy), later}) {
        b->setAutoDefault(false);
        promptButtons->addWidget(b);
    }
    promptButtons->addStretch(1);
    connect(m_promptShare, &QPushButton::clicked, this, &ShareLayoutCard::sharePicture);
    connect(copy, &QPushButton::clicked, this, &ShareLayoutCard::copyCaption);
    connect(later, &QPushButton::clicked, this, &ShareLayoutCard::notNow);
    column->addLayout(promptButtons);
    promptRow->addLayout(column, 1);
    m_prompt = padded(backing);
    m_prompt->setObjectName(QStringLiteral("sharePrompt"));
    group->addRow(m_prompt);

    // Settles the save and open buttons, which refresh() does not touch; the two picture buttons
    // are decided there again after each change of state.
    if (!m_setup.live || !m_setup.grid || !m_setup.theme) {
        for (QPushButton* b : {m_share, m_save, m_open})
            b->setEnabled(false);
    }
    // Called directly because setState returns early for an unchanged state and so would not apply
    // the initial one.
    refresh();
}

// A card that is not live gets no stores and its action buttons stay disabled. The card is
// returned without a parent, so the caller must place it in one or delete it.
ShareLayoutCard* ShareLayoutCard::forWindow(GridStore* grid, TickCoordinator* ticker, const Theme& chrome, bool live)
{
    Setup setup;
    setup.chrome = chrome;
    setup.live = live;
    if (live) {
        setup.grid = grid;
        setup.theme = ConfigWindowRoot::environment().theme;
        setup.ticker = ticker;
    }
    return new ShareLayoutCard(setup);
}

ShareLayoutCard::~ShareLayoutCard()
{
    if (m_menu)
        m_menu->deleteLater();
}

QString ShareLayoutCard::name() const { return m_name->text(); }
// Passes through textChanged, so on a live card a changed name is stored just as if it had been
// typed.
void ShareLayoutCard::setName(const QString& name) { m_name->setText(name); }

void ShareLayoutCard::setState(const ShareCardState& state)
{
    // An equal state causes no log line and no signal. Saving a board twice in a row, with the
    // invitation still up, sets the same text and the same flag, so the second save ends here.
    if (state == m_state)
        return;
    // The differences are taken before m_state is overwritten; afterwards there would be nothing
    // left to compare.
    const bool messageChanged = state.message != m_state.message;
    const bool promptChanged = state.showSocialPrompt != m_state.showSocialPrompt;
    m_state = state;
    if (messageChanged && m_setup.live)
        qCInfo(lcShareCard, "share status %s", qPrintable(m_state.message.value_or(QStringLiteral("(none)"))));
    if (promptChanged && m_setup.live)
        qCInfo(lcShareCard, "share invitation %s", m_state.showSocialPrompt ? "shown" : "hidden");
    // The widgets are brought up to date before the signal, so a listener finds both the state and
    // the display already changed.
    refresh();
    emit stateChanged();
}

void ShareLayoutCard::refresh()
{
    m_message->setText(m_state.message.value_or(QString()));
    // The padded row is hidden and not just the label, or its margins would leave an empty strip
    // in the group.
    m_messageRow->setVisible(m_state.message.has_value());
    m_prompt->setVisible(m_state.showSocialPrompt);
    // Both picture buttons follow the same condition, so a render started from either one disables
    // the other too.
    const bool usable = m_setup.live && m_setup.grid && m_setup.theme;
    m_share->setEnabled(usable && m_state.canSharePicture());
    m_promptShare->setEnabled(usable && m_state.canSharePicture());
}

// Returns nothing when a store is missing or the board cannot be made. In the second case the
// reason is already in the status line, so callers simply stop.
std::optional<LayoutShare::Board> ShareLayoutCard::board()
{
    if (!m_setup.grid || !m_setup.theme)
        return std::nullopt;
    auto made = LayoutShare::makeBoard(name(), *m_setup.grid, *m_setup.theme);
    if (const auto* error = std::get_if<LayoutShare::ShareError>(&made)) {
        ShareCardState next = m_state;
        next.boardFailed(LayoutShare::description(*error));
        setState(next);
        return std::nullopt;
    }
    // Moves the board out of the variant instead of copying it.
    return std::get<LayoutShare::Board>(std::move(made));
}

// Works in two halves: the first makes the board and marks the card busy, the second draws,
// records the outcome and opens the menu.
void ShareLayoutCard::sharePicture()
{
    // The disabled buttons stop clicks, and this check also stops a direct call from starting a
    // second render while one is pending.
    if (!m_state.canSharePicture())
        return;
    // Made before busy is set, so a board that fails leaves its own message and no busy flag to
    // undo.
    const auto made = board();
    if (!made)
        return;
    ShareCardState next = m_state;
    next.renderStarted();
    setState(next);
    // One turn of the event loop first, so the status line and the disabled
    // buttons are drawn; a card gone by then drops the request.
    QPointer<ShareLayoutCard> self(this);
    // The lambda needs its own copy, because this function has returned by the time the timer
    // fires.
    LayoutShare::Board boardToDraw = *made;
    QTimer::singleShot(0, this, [self, boardToDraw] {
        if (!self)
            return;
        const QString folder = pictureFolder();
        bool ok = false;
        QString why;
        const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(pictureName);
        // Without a folder or a render hook, ok stays false and why stays empty, so the log says
        // "no writer"; a renderer that fails without giving a reason is logged the same way.
        if (!path.isEmpty() && servicesSlot().render)
            ok = servicesSlot().render(boardToDraw, self->m_setup.theme, self->m_setup.ticker, path, 2, &why);
        if (!ok)
            qCWarning(lcShareCard, "the share picture was not made: %s", qPrintable(why.isEmpty() ? QStringLiteral("no writer") : why));
        // Starts from the current state and not from the one set before the wait, so an invitation
        // shown or dismissed in between is not undone.
        ShareCardState done = self->m_state;
        done.renderFinished(ok);
        self->setState(done);
        if (ok) {
            // Stored before openMenu, which reads it to build the actions; after a failed render
            // the previous path is kept.
            self->m_picture = path;
            self->openMenu();
        }
    });
}

// Offers what can be done with the finished picture. A menu left from an earlier share is deleted
// first, and this one deletes itself on closing.
void ShareLayoutCard::openMenu()
{
    if (m_menu)
        m_menu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("shareMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString path = m_picture;
    // The file is read when the action is chosen. If it is gone or unreadable, the clipboard keeps
    // what it held.
    menu->addAction(L(QStringLiteral("share.menu.copyPicture"), QStringLiteral("Copy Picture")), this, [path] {
        const QImage image(path);
        if (!image.isNull())
            QApplication::clipboard()->setImage(image);
    });
    menu->addAction(L(QStringLiteral("share.prompt.copy"), QStringLiteral("Copy Caption")), this, [this] { copyCaption(); });
    menu->addAction(L(QStringLiteral("share.menu.savePicture"), QStringLiteral("Save Picture As…")), this, [path] {
        // An installed chooser takes the place of Qt's file dialog. The dialog reports a cancel as
        // an empty string, which is turned into nullopt so that both ways end alike.
        const auto& choose = servicesSlot().chooseSavePicture;
        const std::optional<QString> target =
            choose ? choose(pictureName)
                   : [&]() -> std::optional<QString> {
                         const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), QDir::home().filePath(pictureName),
                                                                             QStringLiteral("PNG (*.png)"));
                         return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
                     }();
        // Choosing the picture itself has to stop here, since the removal below would delete the
        // source before it is copied.
        if (!target || *target == path)
            return;
        // QFile::copy refuses to overwrite, so an existing target must go first.
        QFile::remove(*target);
        if (!QFile::copy(path, *target))
            qCWarning(lcShareCard, "the share picture could not be saved where asked");
    });
    menu->addAction(L(QStringLiteral("share.menu.showInFiles"), QStringLiteral("Show in Files")), this, [path] {
        const auto& show = servicesSlot().showInFiles;
        if (show)
            show(path);
        else
            platform::FileManager::showItem(path);
    });
    m_menu = menu;
    // Drops from the button's bottom edge.
    QWidget* anchor = m_share;
    // popup returns at once, unlike exec, so the menu is still open when the next line logs. It
    // hangs from the main share button even when the invitation's button was pressed.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    qCInfo(lcShareCard, "share menu shown");
}

// The board is made before the dialogs are created, so if that fails no dialog appears and the
// status line tells why.
void ShareLayoutCard::saveBoard()
{
    const auto made = board();
    if (!made || !servicesSlot().dialogs)
        return;
    const std::unique_ptr<BoardDialogs> dialogs = servicesSlot().dialogs();
    if (!dialogs)
        return;
    const auto saved = LayoutShare::saveInteractively(*made, *dialogs);
    // Without a saved file the state stays as it was and no invitation appears.
    if (!saved)
        return;
    ShareCardState next = m_state;
    next.boardSaved();
    setState(next);
}

// Takes no part in the card's state: whatever happens to the opened board, the status line and the
// invitation stay as they are.
void ShareLayoutCard::openBoard()
{
    if (!m_setup.grid || !m_setup.theme || !servicesSlot().dialogs)
        return;
    const std::unique_ptr<BoardDialogs> dialogs = servicesSlot().dialogs();
    if (dialogs)
        LayoutShare::openInteractively(*m_setup.grid, *m_setup.theme, *dialogs);
}

// Builds the caption from the name as it stands in the box and needs neither the grid nor the
// theme.
void ShareLayoutCard::copyCaption()
{
    QApplication::clipboard()->setText(LayoutShare::caption(name()));
    ShareCardState next = m_state;
    next.captionCopied();
    setState(next);
}

void ShareLayoutCard::notNow()
{
    ShareCardState next = m_state;
    next.notNow();
    setState(next);
}

void ShareLayoutCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_setup.live)
        return;
    // Runs on each show, since the card may have been laid out elsewhere in the meantime.
    logPlaces();
    // The card sits at the foot of a scrolled page: named again after a scroll.
    for (QWidget* w = parentWidget(); w && !m_scrollWatched; w = w->parentWidget()) {
        // The search waits for a show because the constructor runs before the card sits in its
        // page. It climbs to the nearest scroll area and connects once; if none is found, the next
        // show looks again.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ShareLayoutCard::logPlaces);
            m_scrollWatched = true;
        }
    }
}

// Where the buttons stand once laid out: what a session test reads.
void ShareLayoutCard::logPlaces()
{
    QPointer<ShareLayoutCard> self(this);
    // The delay gives the layout time to settle. Each call sets its own timer and positions are
    // read when it fires, so a line logged during a scroll gives the place at that moment.
    QTimer::singleShot(300, this, [self] {
        if (!self || !self->isVisible())
            return;
        for (QWidget* control : {static_cast<QWidget*>(self->m_share), static_cast<QWidget*>(self->m_save),
                                 static_cast<QWidget*>(self->m_open)}) {
            // A button scrolled out of view still counts as visible to Qt, so it is logged with a
            // position outside the visible part of the page.
            if (!control->isVisible())
                continue;
            const QPoint centre = control->mapToGlobal(control->rect().center());
            qCInfo(lcShareCard, "general control %s at %d %d", qPrintable(control->objectName()), centre.x(), centre.y());
        }
    });
}

} // namespace qv
