/*
 * Sorts partners into collation sections and keeps the flat list and the sections in step.
 * generateSectionsArray builds one byte sort key per name into a shared buffer and orders every
 * section with one sort. addNewContact and removeContact change a single section, comparing names
 * directly. Each of the three first calls makeInitIfNecessary, so a section index always has a
 * list to land in. Partners are matched by mobile when removed.
 */
#include "core/ContactGroup.h"

#include "core/ContactApi.h"
#include "core/IndexedCollation.h"
#include "platform/foundation/NSText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QString nameText(const ContactHolderPtr& c) { return ns::text(c->name); }

// Stable, so partners with equal names keep their insertion order; the newly added one ends up
// last among them.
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
    // Only an empty group gets sections; existing sections, filled or not, are kept.
    if (sectionsArray.isEmpty())
        sectionsArray.resize(sectionTitles().size());
}

void ContactGroup::generateSectionsArray() {
    makeInitIfNecessary();
    // Each name is keyed once, into one buffer; one sort orders every section. Whoever is in
    // a section already comes before the contacts added to it, and equal names keep their
    // order.
    struct Item {
        int section;
        int seq;
        qsizetype keyAt;
        qsizetype keyLength;
    };
    QList<ContactHolderPtr> who;
    std::vector<Item> items;
    QByteArray keys;
    // Counts the entries to come so the lists and the key buffer are allocated once.
    qsizetype expected = contacts.size();
    for (const auto& section : std::as_const(sectionsArray))
        expected += section.size();
    who.reserve(expected);
    items.reserve(size_t(expected));
    keys.reserve(expected * 24);
    // seq is the entry's position in who, and the key is recorded as an offset and length within
    // keys.
    const auto add = [&](const ContactHolderPtr& c, int section, const QString& name) {
        const qsizetype at = keys.size();
        IndexedCollation::appendSortKey(name, keys);
        items.push_back({section, int(who.size()), at, keys.size() - at});
        who.append(c);
    };
    // Existing section members are added before the flat list, so they get lower seq and win ties
    // with newly sectioned contacts.
    for (int s = 0; s < sectionsArray.size(); ++s) {
        for (const ContactHolderPtr& c : std::as_const(sectionsArray[s]))
            if (c)
                add(c, s, nameText(c));
    }
    IndexedCollation::SectionCache sections;
    for (const ContactHolderPtr& c : std::as_const(contacts)) {
        if (!c)
            continue;
        const QString name = nameText(c);
        add(c, sections.sectionForName(name), name);
    }

    const char* const key = keys.constData();
    std::sort(items.begin(), items.end(), [key](const Item& a, const Item& b) {
        if (a.section != b.section)
            return a.section < b.section;
        // Bytes are compared over the shorter key; on a tie the shorter key sorts first, as a
        // prefix does, so "ab" precedes "abc".
        const int byKey = std::memcmp(key + a.keyAt, key + b.keyAt, size_t(std::min(a.keyLength, b.keyLength)));
        if (byKey != 0)
            return byKey < 0;
        if (a.keyLength != b.keyLength)
            return a.keyLength < b.keyLength;
        return a.seq < b.seq;
    });
    // Per-section counts let each section reserve its exact size before being refilled in sorted
    // order.
    QList<qsizetype> counts(sectionsArray.size(), 0);
    for (const Item& item : items)
        ++counts[item.section];
    for (int s = 0; s < sectionsArray.size(); ++s) {
        sectionsArray[s].clear();
        sectionsArray[s].reserve(counts[s]);
    }
    for (const Item& item : items)
        sectionsArray[item.section].append(who.at(item.seq));
}

void ContactGroup::addNewContact(const ContactHolderPtr& contact) {
    if (!contact)
        return;
    makeInitIfNecessary();
    contacts.append(contact);
    // Every add re-sorts the whole section, so adding n partners one at a time costs n sorts.
    QList<ContactHolderPtr>& section = sectionsArray[sectionForName(contact->name)];
    section.append(contact);
    sortSection(section);
}

void ContactGroup::removeContact(const ContactHolder& contact) {
    makeInitIfNecessary();
    // The == operator compares only mobiles, so any record with the same mobile matches, whatever
    // its name.
    const auto sameMobile = [&contact](const ContactHolderPtr& c) { return c && *c == contact; };
    const auto it = std::find_if(contacts.begin(), contacts.end(), sameMobile);
    if (it != contacts.end())
        contacts.erase(it);
    // Only the section of the given partner's name is searched, and only its first match is
    // removed.
    QList<ContactHolderPtr>& section = sectionsArray[sectionForName(contact.name)];
    const auto inSection = std::find_if(section.begin(), section.end(), sameMobile);
    if (inSection != section.end())
        section.erase(inSection);
}

std::shared_ptr<ContactGroup> ContactGroup::makeCopy() const {
    auto copy = std::make_shared<ContactGroup>();
    // The copy gets a new id from the time and a random digit.
    copy->idd = ContactApi::generateGroupId();
    copy->name = name;
    for (const ContactHolderPtr& c : contacts) {
        // Null entries are skipped; each copy carries only idd, name, mobile and num.
        if (c)
            copy->contacts.append(c->makeCopy());
    }
    copy->generateSectionsArray();
    return copy;
}
