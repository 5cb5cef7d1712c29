#pragma once
// What a purchase order offers, decided by its state text (`order_type`) and kind (`type`,
// 1 = the seller's own goods, shipped by the seller). One table for the order row, the
// customer's orders and the order detail, so the three never disagree.
#include <QJsonValue>
#include <QString>

namespace SporderActions {

// The two buttons of a row or of the detail's action bar; an empty title hides the button.
struct Buttons {
    QString left;
    QString right;
    bool editAddress = false; // the detail's address completion: only before shipping
    bool barHidden = true;    // no action at all: the detail hides its whole bar
    friend bool operator==(const Buttons&, const Buttons&) = default;
};

enum class Action {
    None,
    Cancel,         // "ordercancel"
    Track,          // the express tracking screen
    Pay,            // the placed-order screen
    ShareGift,      // share the gift page
    Purchase,       // "purchase"
    Ship,           // the shipping screen
    Remind,         // a local reminder; nothing is sent
    ConfirmReceipt, // asks, then "complete"
};

// `type` counts as own goods when it reads 1 as an integer.
bool isOwnGoods(const QJsonValue& type);

Buttons buttonsFor(const QString& orderType, const QJsonValue& type);

// What the left (1) or right (2) button does for an order in that state.
Action actionFor(int button, const QString& orderType, const QJsonValue& type);

} // namespace SporderActions
