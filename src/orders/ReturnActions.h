#pragma once
// What a return record's row offers, by the list's mode ("1" the seller's own requests, "2"
// those the seller answers) and the record's state, and what each button does.
#include "orders/ReturnProduct.h"

#include <QString>
#include <QVariantList>

namespace ReturnActions {

struct Buttons {
    QString left; // "" hides the button
    QString right;
    friend bool operator==(const Buttons&, const Buttons&) = default;
};

Buttons buttonsFor(const QString& mode, int returnStatus);

struct Action {
    enum Kind { None, Change, Refuse, Ship };
    Kind kind = None;
    QString newMode;     // "change_return"'s "mode" for Change and Refuse
    QString successText; // shown when the change is accepted
};

Action actionFor(int button, const QString& mode, const ReturnProduct& record);

// The detail rows of a record, {"title", "neirong"}, in order; a missing value shows "".
QVariantList detailRows(const ReturnProduct& record);

} // namespace ReturnActions
