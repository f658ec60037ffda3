#pragma once

#include "services/shortcuts/ShortcutError.h"

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusMessage>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

class ShortcutActions;

// The Shortcuts actions on the session bus: io.quorvane.Quorvane.Actions, one
// method per action, choices by their raw values, and the lists of actions,
// app shortcuts and layouts as JSON or texts. Each action waits up to 5 s for
// the application to be ready (the reply is delayed meanwhile), then runs
// once; a failure is a D-Bus error carrying its message. Calls from another
// user are refused; no name or value reaches the log.
class ActionsService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.quorvane.Quorvane.Actions")
public:
    // `parent` is the object put on the bus.
    ActionsService(ShortcutActions& executor, QObject* parent);

    static constexpr qsizetype maxTextBytes = 64 * 1024;
    static constexpr int maxAppendCharacters = 10'000;
    // How long an action waits for the application to be ready, and how long
    // the list of layouts waits.
    double readyWaitSeconds = 5;
    double layoutNamesWaitSeconds = 2;

public slots:
    void SetWidgetsVisibility(const QString& action);
    void SetGlassLook(const QString& look);
    void SwitchLayout(const QString& layout);
    void OpenWidgetSettings();
    void StartTimer(int minutes);
    void ControlTimer(const QString& action, const QString& widget);
    void SetWidgetValue(const QString& name, const QString& value);
    QString GetWidgetValue(const QString& name);
    QString GetWeather();
    void SetEnergyMode(const QString& mode);
    void AddToStickyNote(const QString& text);
    QStringList ListLayouts();
    QString ListActions();
    QString ListAppShortcuts();

private:
    // The call being answered, kept by the object on the bus.
    QDBusContext& context() const;
    // Refuses another user's call; true when the call may go on.
    bool admit();
    void refuse(const ShortcutError& error);
    bool textsFit(std::initializer_list<const QString*> texts);
    // Answers later: waits for readiness, then runs `action`.
    void runWhenReady(std::function<std::optional<ShortcutError>()> action);

    ShortcutActions& m_executor;
};

} // namespace qv
