/*
 * Lets the user edit the buttons and the Home Assistant connection. Button edits go straight to
 * the widget instance through bindings, while the address and token go to the shared service only
 * on Return or a button press. The service reports back through signals, and refreshConnection
 * then redraws the whole connection part from the service's state and the typed address. Without a
 * service the button rows still work and the connection handlers do nothing.
 */
#include "widgets/smarthome/SmartHomeSettingsView.h"

#include "parts/WidgetWaiting.h"
#include "services/homeassistant/HomeAssistantService.h"
#include "settings/AppPaths.h"
#include "settings/Blanks.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsField.h"
#include "widgets/common/SettingsTokenRow.h"
#include "widgets/smarthome/SmartHomeOptions.h"
#include "widgets/smarthome/SmartHomeWidget.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace smarthomesettings {

// Status ink for a link that is ok; kOrange is for one that failed.
const QColor kGreen = QColor::fromRgbF(0.2f, 0.78f, 0.35f);
const QColor kOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);

// Passing the owner to the constructor installs the layout on it, so the owner also deletes it.
// Margins are zeroed so that nested rows line up with the rest of the stack.
QHBoxLayout* line(QWidget* owner, int spacing)
{
    auto* l = new QHBoxLayout(owner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

} // namespace smarthomesettings

const QStringList& SmartHomeSettingsView::symbols()
{
    static const QStringList list = {"lightbulb.fill", "lamp.floor.fill", "power",           "fan.fill",
                                     "lock.fill",      "door.garage.closed", "blinds.horizontal.closed", "thermometer.medium",
                                     "tv.fill",        "play.circle.fill", "moon.stars.fill", "sun.max.fill",
                                     "house.fill",     "bolt.fill",       "wand.and.rays",   "music.note"};
    return list;
}

SmartHomeSettingsView::SmartHomeSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    using namespace smarthomesettings;
    // The provider may be empty, so each later use of m_service checks for null first.
    if (instance.services.homeAssistant)
        m_service = instance.services.homeAssistant();
    const QColor primary = UI::color(chrome.textPrimary);
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(UI::label(L(QStringLiteral("smarthome.buttons"), QStringLiteral("Buttons")), UI::Text::row(), primary, this));
    // Numbers start at 1, as in the option keys. slotRow appends to the field lists, so it must
    // run once per button and in this order.
    for (int n = 1; n <= SmartHomeWidget::maxSlots; ++n)
        stack->addWidget(slotRow(n));
    stack->addWidget(optionHint(L(QStringLiteral("smarthome.note"),
                                  QStringLiteral("A button is either a Shortcut (the exact name of an executable file in the Shortcuts "
                                                 "folder, %@) or a Home Assistant entity such as light.kitchen, switch.fan, "
                                                 "scene.movie or lock.front_door."),
                                  QDir::toNativeSeparators(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("Shortcuts")))),
                                chrome, this));
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    // HexArgb keeps the 0.3 opacity in the style sheet; the default colour name would drop it and
    // draw a solid line.
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(UI::color(chrome.textSecondary, 0.3).name(QColor::HexArgb)));
    stack->addWidget(divider);
    stack->addWidget(UI::label(L(QStringLiteral("smarthome.ha"), QStringLiteral("Home Assistant")), UI::Text::row(), primary, this));

    m_address = settingsField(chrome, QStringLiteral("http://homeassistant.local:8123"), this, 11.5);
    m_address->setObjectName(QStringLiteral("ha.address"));
    // Typing alone never changes the service's address: it is applied here on Return, or by
    // testConnection.
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        if (m_service)
            m_service->configure(m_address->text());
    });
    // From here on, a change of this text calls refreshConnection, which uses widgets created
    // further down. The field must therefore stay untouched until they all exist, which is why the
    // saved address is filled in at the end.
    connect(m_address, &QLineEdit::textChanged, this, &SmartHomeSettingsView::refreshConnection);
    stack->addWidget(m_address);
    m_addressNote = optionHint(QString(), chrome, this);
    m_addressNote->setObjectName(QStringLiteral("ha.addressNote"));
    stack->addWidget(m_addressNote);

    m_tokenRow = new SettingsTokenRow({QStringLiteral("ha"), L(QStringLiteral("smarthome.token.placeholder"), QStringLiteral("Long-lived access token")),
                                       11.5, L(QStringLiteral("smarthome.token.saved"), QStringLiteral("A token is saved in your keyring."))},
                                      chrome, this);
    // These three belong to the token row; the view keeps pointers to them to connect and enable
    // them.
    m_token = m_tokenRow->field();
    m_save = m_tokenRow->saveButton();
    m_remove = m_tokenRow->removeButton();
    connect(m_token, &QLineEdit::returnPressed, this, &SmartHomeSettingsView::saveToken);
    connect(m_save, &QPushButton::clicked, this, &SmartHomeSettingsView::saveToken);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_service)
            m_service->removeToken();
    });
    stack->addWidget(m_tokenRow);

    auto* testRow = new QWidget(this);
    QHBoxLayout* testLine = line(testRow, 8);
    m_test = new KitButton(L(QStringLiteral("smarthome.test"), QStringLiteral("Test connection")), SettingsButtonStyle{false}, chrome, testRow);
    m_test->setObjectName(QStringLiteral("ha.test"));
    connect(m_test, &QPushButton::clicked, this, &SmartHomeSettingsView::testConnection);
    testLine->addWidget(m_test);
    m_waiting = new WidgetWaiting({QStringLiteral("house"), std::nullopt, chrome, 14, false, std::nullopt}, {}, testRow);
    m_waiting->setFixedSize(22, 18);
    testLine->addWidget(m_waiting);
    m_status = UI::label(QString(), UI::font(10.5, QFont::Medium), primary, testRow);
    m_status->setObjectName(QStringLiteral("ha.status"));
    testLine->addWidget(m_status, 1);
    stack->addWidget(testRow);
    stack->addWidget(optionHint(L(QStringLiteral("smarthome.ha.note"),
                                  QStringLiteral("In Home Assistant open your profile and create a long-lived access token. The address "
                                                 "and token stay on this computer: the token is stored in your keyring, never in a "
                                                 "layout, a backup or a shared board.")),
                                chrome, this));

    // With this view as the receiver, Qt drops both connections when the view is destroyed, so the
    // service can outlive it.
    if (m_service) {
        connect(m_service, &HomeAssistantService::linkChanged, this, &SmartHomeSettingsView::refreshConnection);
        connect(m_service, &HomeAssistantService::tokenChanged, this, &SmartHomeSettingsView::refreshConnection);
        m_address->setText(m_service->baseURL());
    }
    // Needed even after setText above: with no service, or an empty saved address, the text
    // doesn't change and no signal has refreshed the connection part.
    refreshConnection();
}

QWidget* SmartHomeSettingsView::slotRow(int n)
{
    using namespace smarthomesettings;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("slot.%1").arg(n));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    auto* first = new QWidget(row);
    QHBoxLayout* top = line(first, 6);
    QLabel* number = UI::label(QString::number(n), UI::font(10, QFont::Bold), UI::color(m_chrome.textSecondary), first);
    number->setFixedWidth(12);
    top->addWidget(number);
    SegmentedSelector* kind = optionSelector(
        {{QStringLiteral("shortcut"), L(QStringLiteral("smarthome.kind.shortcut"), QStringLiteral("Shortcut"))},
         {QStringLiteral("ha"), QStringLiteral("Home Assistant")}},
        bind(m_instance, SmartHomeOptions::kind(n)), m_chrome, first);
    // refreshSlot reads the kind back from the binding, not from the signal, so it relies on the
    // choice having been stored by then.
    connect(kind, &SegmentedSelector::chosen, this, [this, n] { refreshSlot(n); });
    top->addWidget(kind);
    top->addStretch(1);
    const SettingsBinding icon = bind(m_instance, SmartHomeOptions::icon(n));
    // The callback holds its own copy of the binding, because it runs long after this function has
    // returned.
    QToolButton* menu = symbolMenuButton(symbols(), icon.get(), m_chrome, UI::color(m_chrome.textPrimary), UI::color(m_chrome.textPrimary, 0.07),
                                         [icon](const QString& symbol) { icon.set(symbol); }, first);
    menu->setObjectName(QStringLiteral("slot.%1.icon").arg(n));
    top->addWidget(menu);
    column->addWidget(first);

    auto* second = new QWidget(row);
    QHBoxLayout* fields = line(second, 6);
    // Makes one text field, loads its stored value and writes edits back. It captures locals by
    // reference, so it may only be called within this function; the inner handler copies the
    // option's key because it lives on. textEdited fires for typing but not for setText, so
    // loading a value doesn't write it back.
    const auto field = [&](const WidgetOption& option, const QString& name) {
        QLineEdit* f = settingsField(m_chrome, QString(), second, 11.5);
        f->setObjectName(name);
        f->setText(bind(m_instance, option).get());
        // Stored exactly as typed; the tile trims what it reads.
        connect(f, &QLineEdit::textEdited, this, [this, key = option.key](const QString& text) { bind(m_instance, key, QString()).set(text); });
        fields->addWidget(f, 1);
        return f;
    };
    // Entry n - 1 of m_targets, m_labels and m_kinds belongs to button n.
    m_targets << field(SmartHomeOptions::target(n), QStringLiteral("slot.%1.target").arg(n));
    m_labels << field(SmartHomeOptions::label(n), QStringLiteral("slot.%1.label").arg(n));
    m_labels.last()->setPlaceholderText(L(QStringLiteral("shortcut.label.placeholder"), QStringLiteral("Shown on the widget")));
    column->addWidget(second);
    m_kinds << kind;
    // Must follow the append to m_targets: refreshSlot looks the field up by number and returns
    // without setting a placeholder if there is none.
    refreshSlot(n);
    return row;
}

// Changes only the target's example text to suit the kind; a target already typed stays when the
// kind is switched.
void SmartHomeSettingsView::refreshSlot(int n)
{
    QLineEdit* target = targetField(n);
    if (!target)
        return;
    // Any stored value other than exactly "ha" counts as a shortcut.
    const bool ha = bind(m_instance, SmartHomeOptions::kind(n)).get() == QLatin1String("ha");
    target->setPlaceholderText(ha ? QStringLiteral("light.kitchen") : L(QStringLiteral("shortcut.name.placeholder"), QStringLiteral("e.g. Start Focus")));
}

bool SmartHomeSettingsView::showsSavedToken() const
{
    return m_tokenRow->showsSaved();
}

void SmartHomeSettingsView::saveToken()
{
    // An empty field is not passed on, so pressing Return in it leaves the stored token as it was.
    if (m_service && !m_token->text().isEmpty())
        m_service->saveToken(m_token->text());
    // The token is never kept in the view.
    m_token->clear();
}

void SmartHomeSettingsView::testConnection()
{
    // The enabled check repeats the button's own conditions for calls that don't come from a
    // click.
    if (!m_service || !m_test->isEnabled())
        return;
    // The typed address is applied first, so the test runs against what the field shows even if
    // Return was never pressed.
    m_service->configure(m_address->text());
    m_service->test();
}

// Safe to call at any time after construction, since it recomputes everything and stores nothing
// in the service. It runs on address edits, on service signals and whenever the view is shown.
void SmartHomeSettingsView::refreshConnection()
{
    using namespace smarthomesettings;
    using Link = HomeAssistantService::Link;
    const bool hasToken = m_service && m_service->hasToken();
    m_tokenRow->showSaved(hasToken);
    m_save->setEnabled(!m_token->text().isEmpty());
    // Testing needs a service, a saved token and an address that isn't blank. A token that is
    // typed but not yet saved doesn't count, and an address of two spaces leaves the button
    // disabled.
    m_test->setEnabled(m_service && hasToken && !Blanks::trimmed(m_address->text()).isEmpty());
    m_remove->setEnabled(m_service != nullptr);
    m_token->setEnabled(m_service != nullptr);

    // Judged from the text in the field, not the saved address, so the note follows each
    // keystroke. When both flags are set, the https demand wins; when neither is, the old text
    // stays in the label but is hidden.
    const HomeAssistantService::Address address = HomeAssistantService::address(m_address->text());
    if (address.needsHttps)
        m_addressNote->setText(L(QStringLiteral("smarthome.https.needed"),
                                 QStringLiteral("Use https for an address outside your own network: the token must not travel unencrypted.")));
    else if (address.unencrypted)
        m_addressNote->setText(L(QStringLiteral("smarthome.http.note"),
                                 QStringLiteral("Not encrypted: the token travels in plain http on your own network.")));
    m_addressNote->setVisible(address.needsHttps || address.unencrypted);

    const Link link = m_service ? m_service->link() : Link{};
    m_waiting->setVisible(link.kind == Link::Kind::checking);
    // Starts from the plain ink and an empty text, so any state but ok and failed wipes the
    // previous result. While checking, only the waiting mark shows.
    QColor ink = UI::color(m_chrome.textPrimary);
    QString text;
    if (link.kind == Link::Kind::ok) {
        text = QStringLiteral("\u2713 ") + L(QStringLiteral("smarthome.connected"), QStringLiteral("Connected"));
        ink = kGreen;
    } else if (link.kind == Link::Kind::failed) {
        text = link.message;
        ink = kOrange;
    }
    m_status->setText(text);
    // palette() returns a const reference, so a copy is changed and set back. WindowText is the
    // role a QLabel draws its text in.
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, ink);
    m_status->setPalette(palette);
}

void SmartHomeSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filled only when empty, so reopening the view doesn't overwrite an address the user has
    // typed but not applied.
    if (m_service && m_address->text().isEmpty())
        m_address->setText(m_service->baseURL());
    refreshConnection();
}

} // namespace qv
