#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace qv {

class FileSync;

// The image formats the drop tools write; the raw text is also the extension.
enum class DropImageFormat { png, jpg, heic };

namespace DropImageFormats {
QString raw(DropImageFormat format);
std::optional<DropImageFormat> fromRaw(const QString& raw);
inline const QList<DropImageFormat>& all()
{
    static const QList<DropImageFormat> list{DropImageFormat::png, DropImageFormat::jpg, DropImageFormat::heic};
    return list;
}
} // namespace DropImageFormats

// A saved recipe for converting a batch of dropped images.
struct DropWorkflow {
    QUuid id = QUuid::createUuid();
    QString name;
    DropImageFormat format = DropImageFormat::jpg;
    int longestSide = 1600;
    QString prefix;
    std::optional<QString> folderBookmark; // a FileReference of the target folder
    std::optional<QString> folderName;

    friend bool operator==(const DropWorkflow&, const DropWorkflow&) = default;

    // The output name without extension of the `number`th file of a batch
    // (counted from 1): the prefix and the number, else the source's own name.
    QString fileStem(const QString& sourcePath, int number) const;
    // The target folder while it still is one; none else.
    std::optional<QString> resolvedFolder() const;
};

// The saved workflows and the selected one, in drop-workflows.json; every
// change is written at once, and the other process's writes are picked up.
class DropWorkflowStore : public QObject {
    Q_OBJECT
public:
    struct Document {
        QList<DropWorkflow> workflows;
        std::optional<QUuid> selectedID;
        friend bool operator==(const Document&, const Document&) = default;
    };

    // `syncs` only for the application's own file.
    explicit DropWorkflowStore(QString file, bool syncs = false, QObject* parent = nullptr);
    ~DropWorkflowStore() override;

    // The store of the data folder, made on first use.
    static DropWorkflowStore& shared();
    static QString defaultFile();

    const QList<DropWorkflow>& workflows() const { return m_document.workflows; }
    std::optional<QUuid> selectedID() const { return m_document.selectedID; }
    std::optional<DropWorkflow> selected() const;
    QString file() const { return m_file; }

    // Each false when the file could not be written; nothing changed then.
    bool save(DropWorkflow workflow);
    bool select(const std::optional<QUuid>& id);
    bool remove(const QUuid& id);

    static std::optional<Document> decode(const QByteArray& bytes);
    static QByteArray encode(const Document& document);

signals:
    void changed();

private:
    bool write(const Document& document);
    void reload();

    QString m_file;
    Document m_document;
    std::unique_ptr<FileSync> m_sync;
};

} // namespace qv
