#include "core/ContactGroup.h"

#include "core/ContactApi.h"
#include "core/IndexedCollation.h"
#include "platform/foundation/NSText.h"

#include <algorithm>

namespace {

QString nameText(const ContactHolderPtr& c) { return ns::text(c->name); }

void sortSection(QList<ContactHolderPtr>& section) {
    std::stable_sort(section.begin(), section.end(), [](const ContactHolderPtr& a, const ContactHolderPtr& b) {
        return IndexedCollation::compare(nameText(a), nameText(b)) < 0;
    });
}

} // namespace

const QStringList& ContactGroup::sectionTitles() { return IndexedCollation::sectionTitles(); }

int ContactGroup::sectionForName(const QJsonValue& name) {
    return IndexedCollation::sectionForName(ns::text(name));
}

void ContactGroup::makeInitIfNecessary() {
    if (sectionsArray.isEmpty())
        sectionsArray.resize(sectionTitles().size());
}

void ContactGroup::generateSectionsArray() {
    makeInitIfNecessary();
    // Each name is converted and keyed once, not inside every comparison of the sort.
    struct Keyed {
        QByteArray key;
        ContactHolderPtr contact;
    };
    QList<QList<Keyed>> keyed(sectionsArray.size());
    for (int s = 0; s < sectionsArray.size(); ++s) {
        for (const ContactHolderPtr& c : std::as_const(sectionsArray[s]))
            if (c)
                keyed[s].append({IndexedCollation::sortKey(nameText(c)), c});
    }
    for (const ContactHolderPtr& c : std::as_const(contacts)) {
        if (!c)
            continue;
        const QString name = nameText(c);
        keyed[IndexedCollation::sectionForName(name)].append({IndexedCollation::sortKey(name), c});
    }
    for (int s = 0; s < sectionsArray.size(); ++s) {
        QList<Keyed>& list = keyed[s];
        std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        QList<ContactHolderPtr>& section = sectionsArray[s];
        section.clear();
        section.reserve(list.size());
        for (const Keyed& k : list)
            section.append(k.contact);
    }
}

void ContactGroup::addNewContact(const ContactHolderPtr& contact) {
    if (!contact)
        return;
    makeInitIfNecessary();
    contacts.append(contact);
    QList<ContactHolderPtr>& section = sectionsArray[sectionForName(contact->name)];
    section.append(contact);
    sortSection(section);
}

void ContactGroup::removeContact(const ContactHolder& contact) {
    makeInitIfNecessary();
    const auto sameMobile = [&contact](const ContactHolderPtr& c) { return c && *c == contact; };
    const auto it = std::find_if(contacts.begin(), contacts.end(), sameMobile);
    if (it != contacts.end())
        contacts.erase(it);
    QList<ContactHolderPtr>& section = sectionsArray[sectionForName(contact.name)];
    const auto inSection = std::find_if(section.begin(), section.end(), sameMobile);
    if (inSection != section.end())
        section.erase(inSection);
}

std::shared_ptr<ContactGroup> ContactGroup::makeCopy() const {
    auto copy = std::make_shared<ContactGroup>();
    copy->idd = ContactApi::generateGroupId();
    copy->name = name;
    for (const ContactHolderPtr& c : contacts) {
        if (c)
            copy->contacts.append(c->makeCopy());
    }
    copy->generateSectionsArray();
    return copy;
}
