#include "customers/RemarkNameLabel.h"

#include "customers/CustomerRules.h"
#include "customers/RelationLabel.h"

#include <QFontMetrics>

RemarkNameLabel::RemarkNameLabel(QWidget* parent, int px) : Label(parent) {
    RelationLabel::styleRich(this, px, Qt::black);
}

void RemarkNameLabel::setMember(const Contacts& member) {
    m_member = member;
    setText(CustomerRules::nameText(member));
}

int RemarkNameLabel::wholeWidth() const {
    return QFontMetrics(font()).horizontalAdvance(CustomerRules::nameLine(m_member));
}
