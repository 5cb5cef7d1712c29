#pragma once
// Sections and order for lists of people's names, as a Chinese phone shows them: one section
// per Latin initial "A" to "Z" (Chinese names by the pinyin of their first character) and "#"
// for everything else; inside a section, pinyin order. Built once per process; safe to use
// from any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace IndexedCollation {

const QStringList& sectionTitles(); // "A" .. "Z", "#"
int sectionForName(const QString& name);
// Collation order; equal names compare 0.
int compare(const QString& a, const QString& b);
// A key whose byte order is the collation order of the names, for sorting many names
// without comparing each pair through the collator.
QByteArray sortKey(const QString& name);
// The same key appended to keys, for keying a whole list in one buffer.
void appendSortKey(const QString& name, QByteArray& keys);

// sectionForName for the names of one list. A name that starts with an ideograph falls in
// that ideograph's section whatever follows, and lists share few first characters (the
// surnames), so each of them goes through the collator once. One thread at a time.
class SectionCache {
public:
    int sectionForName(const QString& name);

private:
    std::vector<qint8> m_ofIdeograph; // -1 until asked
};

} // namespace IndexedCollation
