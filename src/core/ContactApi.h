#pragma once
// The partner cache ("contact.dat" in the data folder) and the converters of the relation
// lists: partners, suppliers and customers. Main thread only.
#include "core/ContactGroup.h"
#include "core/KehuHolder.h"
#include "core/gonyingModle.h"

#include <QJsonValue>
#include <QList>
#include <memory>

class ContactApi {
public:
    // Made on first use; loads the archive.
    static ContactApi& shareInstance();
    static QString archivePath(); // <data folder>/contact.dat

    ContactApi(); // loads the archive
    ContactApi(const ContactApi&) = delete;
    ContactApi& operator=(const ContactApi&) = delete;

    // The cached list. Screens hold this same group; it is replaced by each partner load.
    std::shared_ptr<ContactGroup> group;

    // A missing file gives an empty group; a damaged one too, and the file is removed.
    void conloadArchiver();
    // Writes the group (atomically, owner-only) while it has partners; otherwise deletes the
    // file and empties `contacts` in place. false when the file could not be written or
    // removed.
    bool consaveArchiver();

    // The whole reply of the partner list ("data"."list") as a new, sectioned group, which
    // becomes `group`. Entries without a name or a mobile (missing or null) are left out.
    std::shared_ptr<ContactGroup> jsonChangeContactGroup(const QJsonValue& reply);
    // "list" of the reply's "data" object. Entries that are not objects are left out.
    static QList<gonyingModle> getGongYingData(const QJsonValue& data);
    static QList<KehuHolder> getKeHuData(const QJsonValue& data);

    // Seconds of the current time of day times ten, plus a random digit.
    static int generateGroupId();

    // Sign-out: forgets every partner (the list and its sections, in the group screens hold)
    // and deletes the file.
    void clearForSignOut();
};
