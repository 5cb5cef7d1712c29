#pragma once
// The pictures a request uploads, decoded and re-encoded before its write transaction: decoding
// a phone photo takes long, and the write lock is held only for the writes. Each is kept under
// the attachments, re-encoded, under a name of our own. The files stay only once the write that
// refers to them commits: those of a request refused, or whose write failed, go again; and a
// file that a committed write stopped referring to goes then.
#include "demo-backend/DemoStore.h"
#include "httpform/HttpForm.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class UploadedPictures : public std::enable_shared_from_this<UploadedPictures> {
public:
    // Pictures to keep in the data folder's attachments. Held by the action's step inside its
    // write (a std::shared_ptr), so the files live as long as that may still refer to them.
    static std::shared_ptr<UploadedPictures> create(const QString& dataDir);
    ~UploadedPictures(); // removes the files not kept
    UploadedPictures(const UploadedPictures&) = delete;
    UploadedPictures& operator=(const UploadedPictures&) = delete;

    // Whether the part reads as a picture the decoder takes, told from its header alone.
    static bool readable(const httpform::Part& part);
    // Stores the parts, in order, once every one of them is readable: nothing is decoded for a
    // request that is refused for one of them. Their file names, or nothing when one is not a
    // picture or could not be written; each file and the folder are on disk (synced) before they
    // are returned, so before the write that names them commits. A big picture takes far more memory decoded than sent: at
    // most kDecodingAtOnce pictures are decoded at once, on every request together, and the rest
    // wait their turn; the memory they took goes back to the system after.
    std::optional<QStringList> store(const QList<const httpform::Part*>& parts, const QString& prefix);
    static constexpr int kDecodingAtOnce = 2;
    // The pictures that wait for their turn to be decoded now.
    static int waitingToDecode();
    // Called inside the write that refers to the files: they stay once it commits.
    void keepOnCommit(DemoStore& store);
    // Called inside the write that stops a record referring to `file` (a picture replaced or
    // deleted), after its writes: once it commits, the file goes from the attachments, unless a
    // record still names it (an order line keeps its goods' picture) or it is a sample picture.
    static void removeOnCommit(DemoStore& store, const QString& dataDir, const QString& file);
    // At start, before any request: removes the files of an upload's naming that no record names,
    // which a crash between an upload's files and its commit leaves. Every other file stays.
    static void removeUnnamed(DemoStore& store, const QString& dataDir);

private:
    explicit UploadedPictures(QString attachedDir) : m_dir(std::move(attachedDir)) {}
    QString m_dir;
    QStringList m_files;
    bool m_kept = false;
};
