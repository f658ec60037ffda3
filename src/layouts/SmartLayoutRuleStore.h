#pragma once

#include "layouts/SmartLayoutRule.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace qv {

class FileSync;

// The ordered smart rules in smart-layout-rules.json. It keeps, changes and
// saves the list; it never evaluates a rule.
class SmartLayoutRuleStore : public QObject {
    Q_OBJECT
public:
    // No `fileURL`: the standard file, kept in step with the other process.
    // Loading never writes the file.
    explicit SmartLayoutRuleStore(std::optional<QString> fileURL = std::nullopt, QObject* parent = nullptr);
    ~SmartLayoutRuleStore() override;

    static QString defaultURL();

    const QList<SmartLayoutRule>& rules() const { return m_rules; }
    QString fileURL() const { return m_fileURL; }
    // A file of a newer version is only read: nothing is ever written to it.
    bool isReadOnly() const { return m_readOnly; }

    void add(const SmartLayoutRule& rule);
    bool update(const SmartLayoutRule& rule);
    void setEnabled(const QUuid& id, bool enabled);
    void remove(const QUuid& id);
    void prune(const QSet<QUuid>& validProfileIDs);
    // The other process wrote the file.
    void reloadFromOtherProcess();

signals:
    void rulesChanged();

private:
    void save();

    QList<SmartLayoutRule> m_rules;
    QString m_fileURL;
    bool m_readOnly = false;
    std::unique_ptr<FileSync> m_sync;
};

} // namespace qv
