#pragma once

#include "layouts/LayoutDisplay.h"
#include "layouts/LayoutProfile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace qv {

class FileSync;

// The user's named layout profiles in layout-profiles.json: exactly one is
// active, the Default one can never be deleted. Captures given arrangements
// into profiles and hands back a profile's arrangement placed for the
// displays; it never changes the grid store itself.
class LayoutProfileStore : public QObject {
    Q_OBJECT
public:
    // No `fileURL`: the standard file, kept in step with the other process.
    // `displays` (else the current ones) seed a new Default profile only.
    explicit LayoutProfileStore(std::optional<QString> fileURL, const GridLayout& initialLayout,
                                std::optional<QList<LayoutDisplay>> displays = std::nullopt,
                                QObject* parent = nullptr);
    ~LayoutProfileStore() override;

    static QString defaultURL();

    const QList<LayoutProfile>& profiles() const { return m_profiles; }
    QUuid activeProfileID() const { return m_activeProfileID; }
    std::optional<LayoutProfile> activeProfile() const;
    bool activeProfileIsDefault() const;
    QString fileURL() const { return m_fileURL; }
    // A file of a newer version is only read: nothing is ever written to it.
    bool isReadOnly() const { return m_readOnly; }

    // A profile that cannot be written (the file would grow past its cap) is
    // not created: the returned one is then in no list.
    LayoutProfile createProfile(const QString& name, const GridLayout& capturing,
                                std::optional<QList<LayoutDisplay>> displays = std::nullopt, bool makeActive = false);
    std::optional<LayoutProfile> duplicateProfile(const QUuid& id, std::optional<QString> name = std::nullopt,
                                                  bool makeActive = false);
    bool renameProfile(const QUuid& id, const QString& name);
    bool deleteProfile(const QUuid& id);
    std::optional<GridLayout> activateProfile(const QUuid& id, std::optional<GridLayout> savingCurrentLayout,
                                              std::optional<QList<LayoutDisplay>> displays = std::nullopt);
    void captureActive(const GridLayout& layout, std::optional<QList<LayoutDisplay>> displays = std::nullopt);
    std::optional<GridLayout> layoutForActiveProfile(std::optional<QList<LayoutDisplay>> displays = std::nullopt) const;
    std::optional<GridLayout> layout(const QUuid& id, std::optional<QList<LayoutDisplay>> displays = std::nullopt) const;
    void reloadFromOtherProcess();

    void capture(const GridLayout& layout, const QUuid& into, const QList<LayoutDisplay>& displays,
                 bool saveAfterMutation);
    // False when the file could not be written (also when it would grow past
    // its cap); true for a read-only file, which is never written.
    bool save();
    QString uniqueName(const QString& preferred, std::optional<QUuid> excluding = std::nullopt) const;
    static QString cleanedName(const QString& name, const QString& fallback);

    // The document's parts: the whole file decodes, or none with the reason.
    struct Document {
        qint64 version = 1;
        QUuid activeProfileID;
        QList<LayoutProfile> profiles;
        friend bool operator==(const Document&, const Document&) = default;
    };
    static Document repair(Document document);

signals:
    void profilesChanged();
    void activeProfileIDChanged();

private:
    static QList<LayoutDisplay> displaysOr(const std::optional<QList<LayoutDisplay>>& displays);
    int indexOf(const QUuid& id) const;
    // Adds a new profile at the end, maybe makes it active, and saves; none,
    // with nothing changed, when the file cannot take it.
    std::optional<LayoutProfile> append(const LayoutProfile& profile, bool makeActive);

    QList<LayoutProfile> m_profiles;
    QUuid m_activeProfileID;
    QString m_fileURL;
    bool m_readOnly = false;
    std::unique_ptr<FileSync> m_sync;
};

} // namespace qv
