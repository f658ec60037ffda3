/*
 * Holds the current notice feed and the record of what was shown and dismissed, and carries out
 * notice actions. The constructor loads the record and the cached feed; start() then refreshes at
 * once and on a timer. A refresh reads a local file directly or fetches over the network, and both
 * ways end in apply(), which replaces the feed and announces it with changed(). Views list through
 * notices(), report back through shown() and dismiss(), and send clicks to perform(). In testing
 * mode impressions and dismissals stay in memory.
 */
#include "ui/notices/NoticeService.h"

#include "model/GridLayout.h"
#include "model/NoticeHub.h"
#include "model/WidgetRegistry.h"
#include "settings/AppPaths.h"
#include "settings/AppSettings.h"
#include "settings/Distribution.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "settings/StoredFile.h"
#include "services/network/BoundedReader.h"
#include "ui/notices/NoticeBuild.h"
#include "ui/notices/NoticeEngine.h"
#include "ui/window/ConfigWindowState.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qv {

Q_LOGGING_CATEGORY(lcNotices, "quorvane.notices", QtInfoMsg)

namespace {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

NoticeService& NoticeService::shared()
{
    // Created on first use and never deleted, so its destructor does not run during process exit,
    // when the Qt objects it relies on may be gone.
    static NoticeService* service = new NoticeService(standardSetup());
    return *service;
}

NoticeService::Setup NoticeService::standardSetup()
{
    Setup s;
    s.preferences = &Preferences::standard();
    s.dataDir = AppPaths::appSupportDir();
    s.feedAddress = NoticeBuild::feedAddress();
    // A function, not a stored text, so the variable is read each time the testing state or the
    // feed source is asked for.
    s.testingAddress = [] { return qEnvironmentVariable("QVX_CAMPAIGN_URL"); };
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    s.channel = Distribution::rawValue(Distribution::channel());
    s.version = AppSettings::currentVersion();
    s.language = Localization::language();
    s.updated = AppSettings::hasUpdated();
    s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    s.copyText = [](const QString& text) {
        if (auto* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(text);
        }
    };
    s.post = [](const QString& name, const QVariantMap& info) { NoticeHub::shared().post(name, info); };
    s.isKnownKind = [](const QString& kind) { return WidgetRegistry::definition(kind) != nullptr; };
    return s;
}

NoticeService::NoticeService(Setup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{
    // These two are called without a check everywhere below, and calling an empty std::function
    // throws. The other hooks may stay empty and are tested before use.
    if (!m_setup.now)
        m_setup.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_setup.testingAddress)
        m_setup.testingAddress = [] { return QString(); };
    if (m_setup.preferences) {
        m_setup.preferences->remove(QString::fromLatin1(enabledKey));
        if (auto stored = NoticeState::fromJson(m_setup.preferences->dataValue(QString::fromLatin1(stateKey))))
            m_state = std::move(*stored);
    }
    if (!m_setup.dataDir.isEmpty()) {
        // Gives notices to show before the first refresh answers, or when it fails. A missing or
        // unreadable cache just leaves the feed empty.
        const auto cache = StoredFile::read(QDir(m_setup.dataDir).filePath(QString::fromLatin1(cacheFileName)),
                                            NoticeEngine::MaxFeedBytes);
        if (cache.status == StoredFile::ReadStatus::Ok)
            m_feed = NoticeEngine::decode(cache.bytes);
    }
}

NoticeService::~NoticeService()
{
    if (m_reply)
        m_reply->abort();
}

bool NoticeService::isTesting() const
{
    return !m_setup.testingAddress().isEmpty();
}

std::optional<QUrl> NoticeService::feedSource() const
{
    if (const QString testing = m_setup.testingAddress(); !testing.isEmpty()) {
        // A plain path typed without a scheme is taken as a file, relative to the working
        // directory.
        const QUrl url = QUrl::fromUserInput(testing, QDir::currentPath(), QUrl::AssumeLocalFile);
        if (url.isValid() && url.isLocalFile())
            return url;
        // The developer switch reaches this machine only.
        const QString scheme = url.scheme();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && isLoopback(url))
            return url;
    }
    // The build's feed: https, or any web address on this machine.
    const QUrl build(m_setup.feedAddress);
    const bool web = build.scheme() == QLatin1String("https") || (build.scheme() == QLatin1String("http") && isLoopback(build));
    if (!m_setup.feedAddress.isEmpty() && build.isValid() && web && !build.host().isEmpty())
        return build;
    return std::nullopt;
}

void NoticeService::start()
{
    if (m_started)
        return;
    // Set first and never reset, so a second call neither refreshes again nor adds another timer.
    m_started = true;
    // Done even when there is no feed, so that the installation's age counts from the first start.
    noteFirstSeen();
    refresh();
    if (!feedSource())
        return; // nothing to fetch: no timer either
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::VeryCoarseTimer);
    m_timer->setInterval(m_setup.refreshSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &NoticeService::refresh);
    m_timer->start();
}

void NoticeService::noteFirstSeen()
{
    Preferences* p = m_setup.preferences;
    // Written once only: overwriting it would restart the age that installDate() reports.
    if (!p || p->contains(QString::fromLatin1(firstSeenKey)))
        return;
    p->setValue(QString::fromLatin1(firstSeenKey), referenceSeconds(m_setup.now()));
    p->sync();
}

void NoticeService::refresh()
{
    // m_reply is set while a fetch is under way, so a timer tick or setEnabled() cannot start a
    // second one beside it.
    if (!m_enabled || m_reply)
        return;
    const auto source = feedSource();
    if (!source)
        return;
    if (source->isLocalFile()) {
        const auto file = StoredFile::read(source->toLocalFile(), NoticeEngine::MaxFeedBytes);
        if (file.status != StoredFile::ReadStatus::Ok) {
            logFailure(file.status == StoredFile::ReadStatus::Missing ? QStringLiteral("the feed file does not exist")
                       : file.tooLarge ? QStringLiteral("the feed file is larger than 1 MiB")
                                       : file.error);
            // As with the other failures, the feed already held stays in use.
            return;
        }
        apply(file.bytes, m_setup.now());
        return;
    }
    fetch(*source);
}

void NoticeService::fetch(const QUrl& url)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Quorvane");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect is not followed. It arrives as an answer with its own status, such as 301, and
    // finishFetch() ignores it, so the feed comes only from the address feedSource() approved.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // The whole answer, its waits included, gets the feed's time; the size cap
    // holds while reading: a larger answer is never kept whole.
    m_reader = BoundedReader::attach(reply, {NoticeEngine::MaxFeedBytes, m_setup.timeoutMs, m_setup.timeoutMs});
    connect(reply, &QNetworkReply::finished, this, &NoticeService::finishFetch);
}

void NoticeService::finishFetch()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Cleared before the early returns below; otherwise one failed fetch would block each later
    // refresh. The reply is still emitting finished(), hence deleteLater() rather than delete.
    m_reply = nullptr;
    reply->deleteLater();
    const QByteArray body = m_reader ? m_reader->takeBody() : QByteArray();
    // Asked before the status, since an answer cut short for size or time may already have carried
    // a 200.
    switch (m_reader ? m_reader->stop() : BoundedReader::Stop::none) {
    case BoundedReader::Stop::tooLarge:
        logFailure(QStringLiteral("the feed is larger than 1 MiB"));
        return;
    case BoundedReader::Stop::timedOut:
        logFailure(QStringLiteral("the feed did not answer within %1 seconds").arg(m_setup.timeoutMs / 1000.0));
        return;
    case BoundedReader::Stop::none:
        break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means that no answer came at all, such as a refused connection, so the
    // network error is logged.
    if (!status.isValid()) {
        logFailure(reply->errorString());
        return;
    }
    if (status.toInt() != 200)
        return; // another status keeps everything as it was, silently
    apply(body, m_setup.now());
}

void NoticeService::logFailure(const QString& why)
{
    qCInfo(lcNotices).noquote() << QStringLiteral("no notices: ") + why;
}

bool NoticeService::apply(const QByteArray& feedData, const QDateTime& now)
{
    auto notices = NoticeEngine::read(feedData);
    // Only a document that is no feed at all stops here, leaving feed and cache untouched. A valid
    // but empty or disabled feed goes on and replaces the old notices with none.
    if (!notices) {
        logFailure(QStringLiteral("the answer is not a notice feed"));
        return false;
    }
    m_feed = std::move(*notices);
    emit changed();
    // A trial feed (testing mode) leaves the cache and the stored record as
    // they are: its notices are not the real ones, and pruning by them would
    // drop real impressions and dismissals.
    if (!isTesting()) {
        if (!m_setup.dataDir.isEmpty())
            StoredFile::writeAtomic(QDir(m_setup.dataDir).filePath(QString::fromLatin1(cacheFileName)), feedData);
        QSet<QString> ids;
        for (const Notice& n : m_feed)
            ids.insert(n.id);
        // Must come before pruning: saveState() writes the whole record, so pruning an outdated
        // copy would erase what the other process has stored since.
        takeStoredState();
        m_state.prune(ids, now, 120);
        saveState();
    }
    qCInfo(lcNotices).noquote() << QStringLiteral("notices: %1 in the feed").arg(m_feed.size());
    return true;
}

void NoticeService::takeStoredState()
{
    if (!m_setup.preferences)
        return;
    // The agent and the settings window both record impressions and
    // dismissals: each change starts from what is stored, so neither process
    // writes the other's back out.
    m_setup.preferences->sync();
    // If nothing readable is stored, the record in memory stays and the next save writes it.
    if (auto stored = NoticeState::fromJson(m_setup.preferences->dataValue(QString::fromLatin1(stateKey))))
        m_state = std::move(*stored);
}

void NoticeService::saveState()
{
    if (!m_setup.preferences)
        return;
    m_setup.preferences->setValue(QString::fromLatin1(stateKey), m_state.toJson());
    m_setup.preferences->sync();
}

NoticeContext NoticeService::context(const QDateTime& now) const
{
    NoticeContext c;
    c.channel = m_setup.channel;
    c.version = m_setup.version;
    c.language = m_setup.language;
    const qint64 ms = installDate().msecsTo(now);
    // Whole days, rounded down: 36 hours are 129,600,000 ms and give 1. An install date ahead of
    // `now` gives 0, not a negative age.
    c.daysInstalled = ms > 0 ? ms / (86400LL * 1000) : 0;
    if (factsProvider) {
        const QStringList kinds = factsProvider();
        // The set loses duplicates but the count keeps them: two widgets of one kind make one
        // entry in widgetKinds and a widgetCount of 2.
        c.widgetKinds = QSet<QString>(kinds.begin(), kinds.end());
        c.widgetCount = kinds.size();
    }
    c.now = now;
    c.updated = m_setup.updated;
    c.userAllows = m_enabled;
    c.testing = isTesting();
    return c;
}

QDateTime NoticeService::installDate() const
{
    QDateTime first = m_setup.now();
    if (m_setup.preferences)
        if (const auto seconds = m_setup.preferences->numberObject(QString::fromLatin1(firstSeenKey)))
            if (std::fabs(*seconds) < 1e11)
                first = dateFromReferenceSeconds(*seconds);
    QDateTime created = m_setup.dataDir.isEmpty() ? QDateTime() : QFileInfo(m_setup.dataDir).birthTime();
    // Not every file system records a creation time; without one the first start decides alone.
    if (!created.isValid())
        created = first;
    // The earlier date wins, so a data folder older than the stored first start still counts in
    // full.
    return std::min(created.toUTC(), first.toUTC());
}

QList<Notice> NoticeService::notices(Notice::Placement placement, const QDateTime& now) const
{
    if (!m_enabled || m_feed.isEmpty())
        return {};
    QList<Notice> out = NoticeEngine::notices(m_feed, placement, context(now), m_state, m_session);
    // The engine passes over stored dismissals while testing, so those made during the test are
    // removed here.
    if (!m_testDismissed.isEmpty())
        out.removeIf([this](const Notice& n) { return m_testDismissed.contains(n.id); });
    return out;
}

std::optional<Notice> NoticeService::first(Notice::Placement placement) const
{
    const QList<Notice> all = notices(placement);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

void NoticeService::shown(const Notice& notice, const QDateTime& now)
{
    if (m_session.contains(notice.id))
        return;
    // isEligible() lets ids in this set pass its frequency limits, so the notice stays listed for
    // the rest of the session after being counted. The check above keeps it to one impression per
    // session, however often a view is shown again.
    m_session.insert(notice.id);
    if (isTesting())
        return;
    takeStoredState();
    m_state.noteShown(notice.id, now);
    saveState();
}

void NoticeService::dismiss(const Notice& notice)
{
    if (isTesting()) {
        // The test dismissal lives in memory only, so the notice is back after a restart.
        m_session.remove(notice.id);
        m_testDismissed.insert(notice.id);
    } else {
        takeStoredState();
        m_state.noteDismissed(notice.id);
        saveState();
    }
    // Lets the views list again; this is what takes the dismissed notice off the screen.
    emit changed();
}

void NoticeService::perform(const Notice::Action& action, const Notice& notice)
{
    using K = Notice::Action::Kind;
    const std::optional<QString>& value = action.value;
    // Stays false when a target is missing or refused, so a click that could do nothing leaves the
    // notice in place. An action that is followed dismisses the notice even if it has no close
    // button.
    bool dismissed = false;
    switch (action.kind) {
    case K::url: {
        if (!value)
            break;
        const QUrl url(*value, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            break;
        if (m_setup.openUrl)
            m_setup.openUrl(url);
        dismissed = true;
        break;
    }
    case K::pane:
        // A target naming no section or no known kind does nothing.
        if (!value)
            break;
        // "widget:clock" asks isKnownKind about "clock", the text after the seven characters of
        // the prefix; any other value must name a pane. Without an isKnownKind hook no widget
        // target is accepted.
        if (value->startsWith(QLatin1String("widget:"))
                ? !(m_setup.isKnownKind && m_setup.isKnownKind(value->mid(7)))
                : !ConfigWindowState::namesPane(*value))
            break;
        navigate(*value);
        dismissed = true;
        break;
    case K::addWidget:
        if (!value || !m_setup.isKnownKind || !m_setup.isKnownKind(*value))
            break;
        if (addWidgetHandler)
            addWidgetHandler(*value);
        dismissed = true;
        break;
    case K::guide:
        if (openSettings)
            openSettings();
        if (m_setup.post)
            m_setup.post(Notices::openGuide, {});
        dismissed = true;
        break;
    case K::copy:
        if (notice.code && m_setup.copyText)
            m_setup.copyText(*notice.code);
        // `dismissed` stays false, so the code remains on screen after copying.
        break;
    case K::dismiss:
        // The only case that respects `dismissible`: a feed cannot offer "Not now" on a notice
        // that is meant to stay.
        dismissed = notice.dismissible;
        break;
    }
    if (dismissed)
        dismiss(notice);
}

void NoticeService::navigate(const QString& target)
{
    if (openSettings)
        openSettings();
    const auto post = m_setup.post;
    // The post waits navigateDelayMs after the settings window is asked to open, rather than going
    // out in the same call. The lambda holds its own copies, and with `this` as context the timer
    // is dropped if the service is destroyed first.
    QTimer::singleShot(m_setup.navigateDelayMs, this, [post, target] {
        if (!post)
            return;
        if (target.startsWith(QLatin1String("widget:")))
            post(Notices::selectWidget, {{QStringLiteral("kind"), target.mid(7)}});
        else
            post(Notices::openPane, {{QStringLiteral("pane"), target}});
    });
}

QString NoticeService::label(const Notice::Action& action)
{
    // The feed's own wording wins; the texts below serve actions whose label is empty.
    const QString own = Notice::localized(action.label, Localization::language());
    if (!own.isEmpty())
        return own;
    using K = Notice::Action::Kind;
    switch (action.kind) {
    case K::url: return L(QStringLiteral("notice.action.learnMore"), QStringLiteral("Learn more"));
    case K::pane: return L(QStringLiteral("notice.action.open"), QStringLiteral("Open"));
    case K::addWidget: return L(QStringLiteral("notice.action.addWidget"), QStringLiteral("Add to Desktop"));
    case K::guide: return L(QStringLiteral("notice.action.guide"), QStringLiteral("Show the guide"));
    case K::copy: return L(QStringLiteral("notice.action.copy"), QStringLiteral("Copy code"));
    case K::dismiss: return L(QStringLiteral("notice.action.dismiss"), QStringLiteral("Not now"));
    }
    return {};
}

void NoticeService::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_setup.preferences)
        m_setup.preferences->setValue(QString::fromLatin1(enabledKey), enabled);
    if (enabled) {
        refresh();
    } else {
        // Turning notices on again does not bring this list back, as the cache is read only in the
        // constructor; the feed stays empty until a refresh succeeds.
        m_feed.clear();
    }
    // A network refresh is still under way here, so this announces the switch itself; apply()
    // emits again once the new feed is in.
    emit changed();
}

} // namespace qv
