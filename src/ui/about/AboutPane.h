#pragma once

#include "look/Theme.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// The About page: the icon (the desktop theme's, else the drawn mark), the
// name, the one version and the owner line; the partner card; the credits of
// what this build uses; the cards the notices bring (wish form, tip, notices
// for this page); and the support links. Links to the maker's website are
// left out when the build names none.
class AboutPane : public QWidget {
    Q_OBJECT
public:
    struct Credit {
        QString name;
        QString what;
        QUrl url;
    };
    // What this build uses, in order.
    static QList<Credit> credits();

    struct Environment {
        std::optional<QUrl> website;
        std::function<void(const QUrl&)> openURL;
        QString version; // empty: the application's
    };
    static Environment standard();

    // Who makes the cards between the credits and the links (the notices'
    // wish form, tip card and notices of this page); none leaves the place empty.
    using CardMaker = std::function<QList<QWidget*>(const Theme& chrome)>;
    static void setCardMaker(CardMaker maker);

    AboutPane(bool embedInScroll, Environment environment, const Theme& chrome, QWidget* parent = nullptr);

    QString version() const;

private:
    QWidget* header();
    QWidget* partnerCard();
    QWidget* creditsCard();
    QWidget* linksCard();
    QWidget* linkRow(const QString& title, const QString& symbol, const std::optional<QUrl>& url, const QString& name);

    Environment m_env;
    Theme m_chrome;
};

} // namespace qv
