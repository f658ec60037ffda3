#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace qv {

// One in-process notice: a name, an optional object and texts by key.
struct HubNotice {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The names of the in-process notices that move the settings window and reach
// widgets. They never leave the process.
namespace Notices {
inline const QString openGlass = QStringLiteral("qvn.openGlass");
inline const QString selectGlass = QStringLiteral("qvn.selectGlass");
inline const QString editWidget = QStringLiteral("qvn.editWidget");     // "id", "kind"
inline const QString selectWidget = QStringLiteral("qvn.selectWidget"); // "kind", optional "id"
inline const QString openLockScreen = QStringLiteral("qvn.openLockScreen");
inline const QString openCustomWidgets = QStringLiteral("qvn.openCustomWidgets");
inline const QString openGuide = QStringLiteral("qvn.openGuide");
// What's New over the settings window, whether this release's was seen or not.
inline const QString openWhatsNew = QStringLiteral("qvn.openWhatsNew");
inline const QString openPane = QStringLiteral("qvn.openPane");         // "pane"
inline const QString widgetCommand = QStringLiteral("qvn.widgetCommand"); // object: WidgetCommand
// The interaction demo plays its scripted gestures for a picture or a measurement.
inline const QString demoPlayForPictures = QStringLiteral("qvn.demo.playForPictures");
// A text of the userInfo; a missing or non-text value reads as empty text.
QString text(const QVariantMap& userInfo, const QString& key);
} // namespace Notices

// Delivers in-process notices synchronously, on the posting (main) thread, to
// every observer of the name whose context still lives, in the order they
// started observing.
class NoticeHub : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const HubNotice&)>;

    static NoticeHub& shared();
    NoticeHub() = default;

    void post(const QString& name, const QVariantMap& userInfo = {}, const QVariant& object = {});
    // Observes `name` for as long as `context` lives.
    void observe(const QString& name, QObject* context, Handler handler);

private:
    struct Observer {
        QPointer<QObject> context;
        Handler handler;
    };
    QHash<QString, QList<Observer>> m_observers;
};

} // namespace qv
