/*
 * Maps names to 27 sections and a pinyin order using ICU's AlphabeticIndex and Collator for the
 * "zh" locale. Both are built once in a function-local static and only read afterwards. Each ICU
 * bucket is translated once into a section: a normal bucket labelled with one ASCII letter A to Z
 * maps to that letter, and every other bucket maps to the final "#". If ICU fails to build either
 * object, sections fall back to "#" and order falls back to QString's code-unit order; sort keys
 * use the matching byte fallback.
 */
#include "core/IndexedCollation.h"

#include <algorithm>
#include <memory>

#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace IndexedCollation {

namespace {

// A read-only view of the text, no copy.
icu::UnicodeString toIcu(const QString& s) {
    // Read-only aliasing constructor: ICU points into the QString's own buffer, so the QString
    // must outlive the UnicodeString, which holds here because each is used within a single call.
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

// CJK Unified Ideographs and Extension A: every name starting with one of them falls in the
// same section as the character alone.
constexpr char16_t kFirstIdeograph = 0x3400;
constexpr char16_t kLastIdeograph = 0x9fff;

// Holds the ICU objects; either pointer may be null after a failed build, and every caller checks
// it before use.
struct Collation {
    std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index;
    std::unique_ptr<icu::Collator> collator;
    QList<int> titleOfBucket; // ICU bucket -> our section
    QStringList titles;

    Collation() {
        for (char c = 'A'; c <= 'Z'; ++c)
            titles.append(QString(QLatin1Char(c)));
        titles.append(QStringLiteral("#"));

        // The pinyin collation of Chinese; without it every name falls into "#".
        const icu::Locale chinese("zh");
        UErrorCode status = U_ZERO_ERROR;
        icu::AlphabeticIndex builder(chinese, status);
        if (U_SUCCESS(status))
            index.reset(builder.buildImmutableIndex(status));
        if (U_FAILURE(status))
            index.reset();
        if (index) {
            for (int32_t i = 0; i < index->getBucketCount(); ++i) {
                const icu::AlphabeticIndex::Bucket* bucket = index->getBucket(i);
                std::string label;
                bucket->getLabel().toUTF8String(label);
                // The default is the last title, "#", used for underflow, overflow and inflow
                // buckets and for any label that is not a single Latin capital.
                int section = int(titles.size()) - 1;
                if (bucket->getLabelType() == U_ALPHAINDEX_NORMAL && label.size() == 1 &&
                    label[0] >= 'A' && label[0] <= 'Z')
                    section = label[0] - 'A';
                titleOfBucket.append(section);
            }
        }
        // ICU calls do nothing when handed a failing status, so it is cleared here; otherwise a
        // failed index build would also leave no collator.
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(chinese, status));
        if (U_FAILURE(status))
            collator.reset();
    }
};

const Collation& collation() {
    // Built on first use with C++11 thread-safe static initialisation, then only read.
    static const Collation instance;
    return instance;
}

} // namespace

const QStringList& sectionTitles() { return collation().titles; }

int sectionForName(const QString& name) {
    const Collation& c = collation();
    const int other = int(c.titles.size()) - 1;
    if (!c.index || name.isEmpty())
        return other;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t bucket = c.index->getBucketIndex(toIcu(name), status);
    // A failed lookup or a bucket outside titleOfBucket's range goes to "#".
    if (U_FAILURE(status) || bucket < 0 || bucket >= c.titleOfBucket.size())
        return other;
    return c.titleOfBucket.at(bucket);
}

int compare(const QString& a, const QString& b) {
    const Collation& c = collation();
    if (!c.collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c.collator->compare(toIcu(a), toIcu(b), status);
    if (U_FAILURE(status))
        return a.compare(b);
    // Maps ICU's three-way result to -1, 0 or 1.
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

QByteArray sortKey(const QString& name) {
    QByteArray key;
    appendSortKey(name, key);
    return key;
}

void appendSortKey(const QString& name, QByteArray& keys) {
    const Collation& c = collation();
    const qsizetype at = keys.size();
    if (!c.collator) {
        // Byte order of UTF-16 big-endian is QString::compare's order of code units.
        keys.resize(at + name.size() * 2);
        char* p = keys.data() + at;
        for (QChar ch : name) {
            *p++ = char(ch.unicode() >> 8);
            *p++ = char(ch.unicode() & 0xff);
        }
        return;
    }
    const auto* text = reinterpret_cast<const UChar*>(name.utf16());
    // getSortKey returns the full length it needs even when the buffer is too small, so a key
    // longer than 64 bytes is produced again into a buffer of exactly that size.
    constexpr int32_t kRoom = 64;
    keys.resize(at + kRoom);
    int32_t n = c.collator->getSortKey(text, int32_t(name.size()), reinterpret_cast<uint8_t*>(keys.data() + at), kRoom);
    if (n > kRoom) {
        keys.resize(at + n);
        n = c.collator->getSortKey(text, int32_t(name.size()), reinterpret_cast<uint8_t*>(keys.data() + at), n);
    }
    // Trims the 64-byte room down to the real key length; a result of zero or less appends
    // nothing.
    keys.resize(at + std::max<int32_t>(n, 0));
}

int SectionCache::sectionForName(const QString& name) {
    // An empty name reads as 0, which is below the ideograph range, so it takes the uncached path,
    // which returns "#".
    const char16_t first = name.isEmpty() ? 0 : name.front().unicode();
    if (first < kFirstIdeograph || first > kLastIdeograph)
        return IndexedCollation::sectionForName(name);
    if (m_ofIdeograph.empty())
        m_ofIdeograph.assign(kLastIdeograph - kFirstIdeograph + 1, qint8(-1));
    qint8& section = m_ofIdeograph[first - kFirstIdeograph];
    if (section < 0)
        section = qint8(IndexedCollation::sectionForName(QString(QChar(first))));
    return section;
}

} // namespace IndexedCollation
