#pragma once
// The delivery types of an order form, and the one chosen. The list belongs to the supplier and
// brand it was loaded for: a reply to an older request is dropped; a refused or failed request
// keeps the earlier list only when that was loaded for the same supplier and brand, and
// otherwise leaves no list and no type (the field disabled).
#include "orders/PeiSongType.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class DeliveryTypeState {
public:
    struct Ticket {
        quint64 serial = 0;
        QString supplier;
        QString brand;
    };
    enum class Outcome { Stale, Loaded, Empty, Kept, Dropped };

    // A request for the types of this supplier and brand is about to go out.
    Ticket begin(const QString& supplier, const QString& brand);
    // No goods, no supplier: nothing to choose, and replies still on their way are dropped.
    void clear();

    // A successful reply: the list replaces the earlier one and its first type is chosen; an
    // empty list leaves no type.
    Outcome loaded(const Ticket& ticket, const QList<PeiSongType>& types);
    // A refused or failed request.
    Outcome failed(const Ticket& ticket);

    // The seller picked a type of the list.
    void choose(const QString& name, const QString& id);

    const QList<PeiSongType>& list() const { return m_list; }
    QString peisongId() const { return m_id; }
    QString name() const { return m_name; }
    // Whether the delivery field takes input.
    bool enabled() const { return !m_list.isEmpty(); }
    bool hasType() const { return !m_id.isEmpty(); }
    // Whether the list (and the type chosen from it) was loaded for this supplier and brand.
    bool belongsTo(const QString& supplier, const QString& brand) const {
        return m_hasOwner && m_supplier == supplier && m_brand == brand;
    }
    bool isCurrent(const Ticket& ticket) const { return ticket.serial == m_serial; }

private:
    void drop();

    quint64 m_serial = 0;
    bool m_hasOwner = false;
    QString m_supplier; // whose list m_list is
    QString m_brand;
    QList<PeiSongType> m_list;
    QString m_id;
    QString m_name;
};
