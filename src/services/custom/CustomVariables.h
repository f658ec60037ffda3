#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace qv {

class Preferences;

// Named text values that custom widgets show and that Shortcuts actions, links
// and the other process set; kept in the preference "quorvane.custom.variables"
// as an object of texts. Main thread only.
class CustomVariables : public QObject {
    Q_OBJECT
public:
    static constexpr int maxCount = 64;
    static constexpr int maxValueCharacters = 500;
    static constexpr int maxNameLength = 16;

    // The application's variables over the standard preferences.
    static CustomVariables& shared();
    // Loads the variables: when the stored object holds anything but texts,
    // the store starts empty.
    explicit CustomVariables(Preferences& preferences, QObject* parent = nullptr);

    // 1 to 16 characters, each a to z, 0 to 9 or "_".
    static bool isValidName(const QString& name);
    // Spaces and tabs at both ends removed (line breaks stay).
    static QString trimmedName(const QString& name);

    // Stores, replaces or (for a value that trims to nothing) removes a value.
    // The name is trimmed of spaces and tabs, the value of white space and line
    // breaks and cut to its first 500 characters. Refused (false, nothing
    // changes) for an invalid name, or a new name when 64 values exist.
    bool set(const QString& value, const QString& name);
    // As above, for a widget's own set action: the value is known as that
    // widget's. Every other setter (Shortcuts, links, another process) leaves
    // it no widget's, and an address renders such a value empty.
    bool set(const QString& value, const QString& name, const std::optional<QUuid>& by);
    // The widget whose own action stored the value now held, if any.
    std::optional<QUuid> setter(const QString& name) const;
    // The value of exactly this name.
    std::optional<QString> value(const QString& name) const;
    const QMap<QString, QString>& values() const { return m_values; }

signals:
    void valuesChanged();

private:
    Preferences& m_prefs;
    QMap<QString, QString> m_values;
    QMap<QString, QUuid> m_setters; // kept under "quorvane.custom.variables.setters"
};

} // namespace qv
