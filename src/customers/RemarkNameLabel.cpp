/*
 * Styles itself as non-interactive rich text in black at the given pixel size, and takes its
 * markup from CustomerRules::nameText.
 */
#include "customers/RemarkNameLabel.h"

#include "customers/CustomerRules.h"
#include "customers/RelationLabel.h"

RemarkNameLabel::RemarkNameLabel(QWidget* parent, int px) : Label(parent) {
    RelationLabel::styleRich(this, px, Qt::black);
}

void RemarkNameLabel::setMember(const Contacts& member) { setText(CustomerRules::nameText(member)); }
