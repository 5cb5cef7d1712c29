/*
 * Copies a partner's identifying fields and hashes partners by mobile, matching operator== so
 * equal partners hash alike.
 */
#include "core/ContactHolder.h"

#include <QHashFunctions>

std::shared_ptr<ContactHolder> ContactHolder::makeCopy() const {
    auto copy = std::make_shared<ContactHolder>();
    copy->idd = idd;
    copy->name = name;
    copy->mobile = mobile;
    copy->num = num;
    return copy;
}

size_t qHash(const ContactHolder& c, size_t seed) { return qHash(c.mobile, seed); }
