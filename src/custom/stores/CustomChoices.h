#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv {

class Preferences;
struct CustomSource;
struct CustomWidgetDefinition;

// Which option the user picked for each named choice of custom widgets; a
// choice may also turn to its next option at a fixed rhythm. Kept in the
// preference "quorvane.custom.choices" as an object of texts. Main thread only.
class CustomChoices : public QObject {
    Q_OBJECT
public:
    // Loads the picks; a stored value that is not an object of texts is ignored whole.
    explicit CustomChoices(Preferences& preferences, QObject* parent = nullptr);

    // The stored pick when it is among the options, else the first option,
    // else an empty text.
    QString value(const QString& name, const QStringList& options) const;
    // Stores a pick for a valid name; the pick already stored writes nothing.
    void set(const QString& option, const QString& name);
    // The option after the current one, the first after the last.
    void advance(const QString& name, const QStringList& options);
    // Advances once for each new rotation slot; the first slot seen since
    // start-up is only remembered.
    void advanceIfDue(const QString& name, const QStringList& options, qint64 slot);

    const QMap<QString, QString>& picked() const { return m_picked; }

    // The definition's sources with every {choice:name} filled with its current pick.
    QList<CustomSource> liveSources(const CustomWidgetDefinition& definition) const;

signals:
    void pickedChanged();

private:
    Preferences& m_prefs;
    QMap<QString, QString> m_picked;
    QHash<QString, qint64> m_lastTurn;
};

} // namespace qv
