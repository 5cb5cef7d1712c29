#pragma once
// The cached partner list: the partners in server order and, once generated, one list per
// section title of IndexedCollation holding the same records sorted by name. Sections stay
// unset (empty) until generated.
//
// The relations hub filters `contacts` on a worker thread: hand the worker a copy of the list
// (QList copies share the records and are cheap), never the live list.
#include "core/ContactHolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ContactGroup {
public:
    int idd = 0;
    QString name; // null when unset
    QList<ContactHolderPtr> contacts;
    QList<QList<ContactHolderPtr>> sectionsArray;

    static const QStringList& sectionTitles();
    static int sectionForName(const QJsonValue& name);

    // Adds every contact to its section and sorts each section; meant for a group whose
    // sections are not yet made.
    void generateSectionsArray();
    // Makes the empty sections when the group has none.
    void makeInitIfNecessary();
    void addNewContact(const ContactHolderPtr& contact);
    // Removes the first partner with the same mobile from the list, and from the section the
    // given partner's name falls in.
    void removeContact(const ContactHolder& contact);
    // A new group (new id, same name) of copies of the partners, with fresh sections.
    std::shared_ptr<ContactGroup> makeCopy() const;
};
