#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace qv {

// The saved layout profiles, as the Shortcuts actions see them: their stored
// names in store order, and a manual switch to one of them.
class LayoutSwitching : public QObject {
    Q_OBJECT
public:
    struct Profile {
        QUuid id;
        QString name;
    };
    using QObject::QObject;
    virtual QList<Profile> profiles() const = 0;
    // A manual activation that first captures the profile being left.
    virtual void activateProfile(const QUuid& id) = 0;
};

} // namespace qv
