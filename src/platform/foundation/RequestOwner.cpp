/*
 * Holds one current owner; each RequestOwner sets it on construction and puts back the previous
 * one on destruction, so scopes nest.
 */
#include "platform/foundation/RequestOwner.h"

namespace {
QObject*& currentOwner() {
    static QObject* owner = nullptr; // main thread only, like every request
    return owner;
}
} // namespace

RequestOwner::RequestOwner(QObject* owner) : m_previous(currentOwner()) {
    currentOwner() = owner;
}

RequestOwner::~RequestOwner() { currentOwner() = m_previous; }

QObject* RequestOwner::current() { return currentOwner(); }
