#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace qv {

// What the About page says and opens, apart from its views: the version, the
// credits, whether the maker's cards show, and the links, each opened only
// when it is a valid address.
class AboutModel {
public:
    struct Credit {
        QString name;
        QString what;
        QUrl url;
    };
    struct Link {
        QString title;
        QString symbol;
        std::optional<QUrl> url;
        QString name; // the control's object name
    };
    struct Environment {
        std::optional<QUrl> website;
        std::function<void(const QUrl&)> openURL;
        QString version; // empty: the application's
    };

    // What this build uses, in order.
    static QList<Credit> credits();
    // The maker's website and the desktop's way to open an address.
    static Environment standard();

    explicit AboutModel(Environment environment);

    QString version() const;
    // "Version 2.1.5".
    QString versionLine() const;
    // The partner card and the support links need the maker's website.
    bool showsMakerCards() const { return m_env.website.has_value(); }
    std::optional<QUrl> partnerURL() const;
    // Help & Support, Website, Privacy Policy.
    QList<Link> links() const;
    // Opens `url` when it is there and valid; false when nothing opened.
    bool open(const std::optional<QUrl>& url) const;

private:
    Environment m_env;
};

} // namespace qv
