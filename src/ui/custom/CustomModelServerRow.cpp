/*
 * Keeps the address, model and key of a model server and shows them as one editable row. The
 * settings object reads address and model from the standard preferences on each call, and itself
 * keeps the last refusal and whether a key is stored. An edit in the row calls a submit or choose
 * method, which writes the value, tells the probe through settingsChanged() and emits changed();
 * the row's sync() then refreshes the labels and the problem line. Key work is answered later
 * through callbacks, so keyStored() is false until the first answer. build() makes the controls
 * and runs again when the chrome changes.
 */
#include "CustomModelServerRow.h"

#include "CustomPageParts.h"
#include "custom/builder/ModelServerProbe.h"
#include "platform/ModelServer.h"
#include "platform/SecretStore.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/UIStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcCustomPage)

namespace qv {

using namespace CustomPageParts;

CustomModelServerSettings::CustomModelServerSettings(ModelServerProbe* probe, QObject* parent)
    : QObject(parent)
    , m_probe(probe)
{
    // The parameter hides the method of the same name, hence this->: the method also covers a null
    // parameter. A new listing is passed on as changed(), so the row needs to watch one signal
    // only.
    connect(&this->probe(), &ModelServerProbe::listingChanged, this, &CustomModelServerSettings::changed);
    QPointer<CustomModelServerSettings> self(this);
    // Whether a key is stored, never the key itself.
    SecretStore::getLater(this, ModelServerProbe::secretAccount, [self](std::optional<QString> key) {
        // The answer comes later, and the settings may be gone by then.
        if (!self)
            return;
        // An empty stored string counts as no key.
        self->m_keyStored = key && !key->isEmpty();
        emit self->changed();
    });
}

// Null is resolved at each call rather than in the constructor, so m_probe stays null for the
// shared probe.
ModelServerProbe& CustomModelServerSettings::probe() const { return m_probe ? *m_probe : ModelServerProbe::shared(); }

// The stored text is checked on every read, since the preferences can hold something that
// acceptedBase() does not take; the default then stands in and the stored text is left as it is.
QString CustomModelServerSettings::address() const
{
    const QString stored = Preferences::standard().stringValue(ModelServerProbe::serverKey);
    if (const auto base = platform::ModelServer::acceptedBase(stored))
        return base->toString();
    return platform::ModelServer::defaultBase();
}

// A refusal leaves the stored address in use and sets the problem, which stays until a later text
// is accepted. Both outcomes emit changed(), so the problem line appears or goes at once.
bool CustomModelServerSettings::submitAddress(const QString& text)
{
    if (const auto why = platform::ModelServer::refusal(text)) {
        m_problem = *why;
        emit changed();
        return false;
    }
    // The dereference relies on acceptedBase() giving a value whenever refusal() gives none.
    const QString clean = platform::ModelServer::acceptedBase(text)->toString();
    m_problem.reset();
    // The second test matters when nothing is stored: submitting the default equals address(), yet
    // it is still written, so the choice becomes explicit. Submitting the same stored address
    // again writes nothing and does not bother the probe.
    if (clean != address() || !Preferences::standard().contains(ModelServerProbe::serverKey)) {
        Preferences::standard().setValue(ModelServerProbe::serverKey, clean);
        Preferences::standard().sync(); // the file, for the other process and the next start
        qCInfo(lcCustomPage, "model server address set");
        probe().settingsChanged();
    }
    emit changed();
    return true;
}

// Trimmed, so a stored value of blanks reads as no choice, which means the server's first model.
QString CustomModelServerSettings::model() const
{
    return Preferences::standard().stringValue(ModelServerProbe::modelKey).trimmed();
}

// For display only: the result may differ from the id and must not be stored or compared with one.
// For example "a", tab, tab, "b" becomes "a b": each tab turns into a space, then simplified()
// joins the run and trims the ends. The limit of 64 is applied last, so blanks that were dropped
// do not count towards it.
QString CustomModelServerSettings::shownModel(const QString& id)
{
    QString name = id;
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    return Graphemes::atMost(name.simplified(), 64).text;
}

// Returns raw ids. With a and b listed and c chosen the result is c, a, b, so the current choice
// can still be seen when the server no longer lists it or has not answered.
QStringList CustomModelServerSettings::modelChoices() const
{
    QStringList choices = probe().listedModels();
    const QString chosen = model();
    if (!chosen.isEmpty() && !choices.contains(chosen))
        choices.prepend(chosen);
    return choices;
}

void CustomModelServerSettings::chooseModel(const QString& chosen)
{
    if (chosen == model())
        return;
    // No choice is stored as a missing entry, not as an empty string.
    if (chosen.isEmpty())
        Preferences::standard().remove(ModelServerProbe::modelKey);
    else
        Preferences::standard().setValue(ModelServerProbe::modelKey, chosen);
    Preferences::standard().sync();
    probe().settingsChanged();
    emit changed();
}

// An empty or blank key means removal, and with nothing stored there is nothing to do. The probe
// and m_keyStored change only in the callback, once the store has answered.
void CustomModelServerSettings::submitKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() && !m_keyStored)
        return;
    QPointer<CustomModelServerSettings> self(this);
    const auto applied = [self, trimmed](bool stored) {
        if (!self)
            return;
        // Reached from both paths: removal passes false, storing passes the store's own result. A
        // key that could not be stored is therefore not given to the probe either.
        self->m_keyStored = stored && !trimmed.isEmpty();
        self->probe().setKey(self->m_keyStored ? std::optional<QString>(trimmed) : std::nullopt);
        self->probe().settingsChanged();
        emit self->changed();
    };
    if (trimmed.isEmpty())
        SecretStore::removeLater(this, ModelServerProbe::secretAccount, [applied] { applied(false); });
    else
        SecretStore::setLater(this, trimmed, ModelServerProbe::secretAccount, applied);
}

namespace {

// The background is the text colour at alpha 16 of 255, about 6 percent, so the field stands out
// faintly on dark and light chromes alike.
QLineEdit* field(const Theme& chrome, const QString& placeholder, int width, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(width);
    edit->setFixedHeight(26);
    const QColor ink = chrome.textPrimary.toQColor();
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(%1, %2, %3, 16); color: %4; border: none;"
                                       " border-radius: 7px; padding-left: 7px; padding-right: 7px; font-size: 12px; }")
                            .arg(ink.red()).arg(ink.green()).arg(ink.blue()).arg(ink.name()));
    return edit;
}

// Return or leaving the field hands its text over once.
class SubmitOnLeave : public QObject {
public:
    // Child of the field, so the filter and its callback go when the field goes.
    SubmitOnLeave(QLineEdit* edit, std::function<void()> submit)
        : QObject(edit)
        , m_submit(std::move(submit))
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this] { m_submit(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // isModified() is true only after the user has edited; setText() clears it. The callbacks
        // clear it as well, so leaving the field after Return does not submit a second time. The
        // cast holds because the filter is installed on the line edit alone.
        if (event->type() == QEvent::FocusOut && static_cast<QLineEdit*>(watched)->isModified())
            m_submit();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_submit;
};

} // namespace

// Without given settings the row makes its own and owns them as a child. Given ones are held by
// plain pointer and must outlive the row. The layout has to exist before build(), which adds the
// content to it.
CustomModelServerRow::CustomModelServerRow(const Theme& chrome, CustomModelServerSettings* settings, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
    , m_settings(settings ? settings : new CustomModelServerSettings(nullptr, this))
{
    setObjectName(QStringLiteral("modelServerRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    build();
    connect(m_settings, &CustomModelServerSettings::changed, this, &CustomModelServerRow::sync);
    // Another chrome (the desktop turned dark or light): the row is made again in it.
    UI::followChrome(this, m_chrome, [this] { build(); });
}

// Replaces the whole content, so the member pointers to the controls are valid only until the next
// call. An address being typed is carried over; a half-typed key is not.
void CustomModelServerRow::build()
{
    // Read before anything is replaced, while m_address still points to the old field.
    const QString typed = m_address && m_address->isModified() ? m_address->text() : QString();
    if (QWidget* old = m_content) {
        // Later: the change that asks for this is still on its way through the old one.
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    const Theme& chrome = m_chrome;
    const QColor secondary = chrome.textSecondary.toQColor();
    const QColor primary = chrome.textPrimary.toQColor();
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QWidget(m_content);
    auto* flow = new FlowLayout(14, line);
    QSizePolicy wrap(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The flow wraps its groups, so the line's height depends on its width and the layout above
    // has to ask for it.
    wrap.setHeightForWidth(true);
    line->setSizePolicy(wrap);
    const auto group = [&](const QString& title, QWidget* control) {
        auto* holder = new QWidget(line);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addWidget(label(title, 11.5, QFont::DemiBold, secondary, false, holder));
        // The controls come in without a parent; from here they belong to the holder and go with
        // m_content.
        control->setParent(holder);
        row->addWidget(control);
        flow->addWidget(holder);
        return row;
    };

    m_address = field(chrome, platform::ModelServer::defaultBase(), 250, nullptr);
    m_address->setObjectName(QStringLiteral("modelServerAddress"));
    m_address->setAccessibleName(L(QStringLiteral("custom.server.title"), QStringLiteral("Model server")));
    group(L(QStringLiteral("custom.server.title"), QStringLiteral("Model server")), m_address);
    new SubmitOnLeave(m_address, [this] {
        // Cleared before the submit, so a focus change during it finds nothing left to hand over.
        m_address->setModified(false);
        m_settings->submitAddress(m_address->text());
        // The address in use: the clean form of one taken, the old one after a refusal.
        m_address->setText(m_settings->address());
    });

    m_modelLabel = label(QString(), 12, QFont::Medium, primary, false, nullptr);
    m_model = new InlineMenu({}, 240, m_modelLabel, chrome, nullptr);
    // The menu hands its palette down as the chrome changes: the label keeps its ink by a rule.
    m_modelLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(primary.name()));
    m_model->setObjectName(QStringLiteral("modelServerModel"));
    m_model->setAccessibleName(L(QStringLiteral("custom.server.model"), QStringLiteral("Model")));
    // The list is made from the settings on each call, so it follows new listings. Titles are
    // cleaned for display, while the action keeps the raw id, which is what gets stored.
    m_model->setProvider([this] {
        QList<InlineMenuItem> items;
        InlineMenuItem first;
        first.title = L(QStringLiteral("custom.server.firstModel"), QStringLiteral("The server's first model"));
        first.action = [this] { m_settings->chooseModel(QString()); };
        items << first;
        for (const QString& id : m_settings->modelChoices()) {
            InlineMenuItem item;
            item.title = CustomModelServerSettings::shownModel(id);
            if (id == m_settings->model())
                item.symbol = QStringLiteral("checkmark");
            item.action = [this, id] { m_settings->chooseModel(id); };
            items << item;
        }
        return items;
    });
    group(L(QStringLiteral("custom.server.model"), QStringLiteral("Model")), m_model);

    auto* keyHolder = new QWidget(nullptr);
    auto* keyRow = new QHBoxLayout(keyHolder);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(6);
    m_key = field(chrome, QString(), 150, keyHolder);
    m_key->setObjectName(QStringLiteral("modelServerKey"));
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setAccessibleName(L(QStringLiteral("custom.server.key"), QStringLiteral("Key")));
    keyRow->addWidget(m_key);
    new SubmitOnLeave(m_key, [this] {
        m_key->setModified(false);
        const QString typed = m_key->text();
        m_key->clear(); // the key lives in the Secret Service only
        // An empty field is ignored here, because passing through it must not delete the stored
        // key. Removal is left to the forget button, which submits an empty string on purpose.
        if (!typed.trimmed().isEmpty())
            m_settings->submitKey(typed);
    });
    m_forget = capsule(QStringLiteral("xmark"), L(QStringLiteral("custom.server.forgetKey"), QStringLiteral("Forget key")), 11,
                       QFont::Medium, secondary, UI::withAlpha(primary, 0.08), keyHolder);
    keyRow->addWidget(m_forget);
    connect(m_forget, &QAbstractButton::clicked, this, [this] { m_settings->submitKey(QString()); });
    group(L(QStringLiteral("custom.server.key"), QStringLiteral("Key")), keyHolder);
    column->addWidget(line);

    m_problem = label(QString(), 11, QFont::Medium, warning(), true, m_content);
    m_problem->setObjectName(QStringLiteral("modelServerProblem"));
    column->addWidget(m_problem);

    m_address->setText(m_settings->address());
    if (!typed.isEmpty()) {
        m_address->setText(typed);
        // setText() has just cleared the flag; without setting it again, leaving the field would
        // not submit the carried-over text.
        m_address->setModified(true);
    }
    // Last, because it writes to the labels, the menu, the key field and the button made above.
    sync();
}

// Leaves the address field alone: changed() also comes from the probe at any time, and resetting
// the text would wipe what the user is typing.
void CustomModelServerRow::sync()
{
    const QString chosen = m_settings->model();
    m_modelLabel->setText((chosen.isEmpty() ? L(QStringLiteral("custom.server.firstModel"), QStringLiteral("The server's first model"))
                                            : CustomModelServerSettings::shownModel(chosen))
                          + QString::fromUtf8(" ▾"));
    m_modelLabel->adjustSize();
    m_model->updateGeometry();
    m_key->setPlaceholderText(m_settings->keyStored() ? L(QStringLiteral("custom.server.keyStored"), QStringLiteral("stored, hidden"))
                                                      : L(QStringLiteral("custom.server.noKey"), QStringLiteral("no key")));
    m_forget->setVisible(m_settings->keyStored());
    const auto problem = m_settings->problem();
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    if (problem)
        qCInfo(lcCustomPage, "model server row refuses: %s", qPrintable(*problem));
}

void CustomModelServerRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Waits for the next turn of the event loop, so that pending layout work can settle before
    // positions are read.
    QTimer::singleShot(0, this, [this] { logPlaces(); });
}

void CustomModelServerRow::logPlaces() const
{
    // The row may have been hidden again between the timer's start and this call.
    if (!isVisible())
        return;
    for (const QWidget* w : {static_cast<const QWidget*>(m_address), static_cast<const QWidget*>(m_model),
                             static_cast<const QWidget*>(m_key)}) {
        const QPoint c = w->mapToGlobal(w->rect().center());
        qCInfo(lcCustomPage, "custom page control %s at %d %d", qPrintable(w->objectName()), c.x(), c.y());
    }
}

} // namespace qv
