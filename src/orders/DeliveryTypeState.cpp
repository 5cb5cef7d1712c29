/*
 * Ties the delivery-type list to the supplier and brand it was loaded for. begin hands out a
 * ticket carrying a new serial, and loaded or failed act only while that ticket is still the
 * latest one. clear bumps the serial, so any reply still on its way turns Stale.
 */
#include "orders/DeliveryTypeState.h"

DeliveryTypeState::Ticket DeliveryTypeState::begin(const QString& supplier, const QString& brand) {
    return {++m_serial, supplier, brand};
}

void DeliveryTypeState::clear() {
    ++m_serial;
    drop();
}

void DeliveryTypeState::drop() {
    m_hasOwner = false;
    m_supplier.clear();
    m_brand.clear();
    m_list.clear();
    m_id.clear();
    m_name.clear();
}

DeliveryTypeState::Outcome DeliveryTypeState::loaded(const Ticket& ticket, const QList<PeiSongType>& types) {
    if (!isCurrent(ticket))
        return Outcome::Stale;
    m_hasOwner = true;
    m_supplier = ticket.supplier;
    m_brand = ticket.brand;
    m_list = types;
    if (types.isEmpty()) {
        m_id.clear();
        m_name.clear();
        return Outcome::Empty;
    }
    m_name = types.first().delivery_type_name;
    m_id = types.first().delivery_type_id;
    return Outcome::Loaded;
}

DeliveryTypeState::Outcome DeliveryTypeState::failed(const Ticket& ticket) {
    if (!isCurrent(ticket))
        return Outcome::Stale;
    // A failure for the list's own owner keeps the list and the choice. For example, with a list
    // held for supplier A and brand X, a failed A/X ticket gives Kept, while a failed B/X ticket
    // wipes everything and gives Dropped.
    if (m_hasOwner && m_supplier == ticket.supplier && m_brand == ticket.brand)
        return Outcome::Kept;
    drop();
    return Outcome::Dropped;
}

void DeliveryTypeState::choose(const QString& name, const QString& id) {
    m_name = name;
    m_id = id;
}
