#pragma once

#include "look/Theme.h"
#include "ui/updates/UpdatesModel.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace qv {

class UpdateService;

// The Software Update page: the installed version, what updates do here
// (without an updater: the package manager's line, no check button), a
// waiting update when an updater found one, links to the website's change
// pages and the release notes.
class UpdatesPane : public QWidget {
    Q_OBJECT
public:
    struct Environment {
        UpdateService* updates = nullptr;
        std::optional<QUrl> website;
        // Opens a web link (default: the desktop's browser).
        std::function<void(const QUrl&)> openURL;
        QList<ReleaseNote> notes;
    };
    static Environment standard();

    UpdatesPane(bool embedInScroll, Environment environment, const Theme& chrome, QWidget* parent = nullptr);

    UpdatesModel::Inputs inputs() const;
    void rebuild();

private:
    QWidget* heroCard();
    QWidget* pendingCard(const QString& version);
    QWidget* linksRow();
    QWidget* releaseGroup();
    QWidget* releaseBlock(const ReleaseNote& note);

    Environment m_env;
    Theme m_chrome;
    QVBoxLayout* m_column = nullptr;
};

} // namespace qv
