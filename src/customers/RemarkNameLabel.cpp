#include "customers/RemarkNameLabel.h"

#include "customers/CustomerRules.h"
#include "customers/RelationLabel.h"

#include <QFontMetrics>

RemarkNameLabel::RemarkNameLabel(QWidget* parent, int px) : Label(parent) {
    RelationLabel::styleRich(this, px, Qt::black);
}

void RemarkNameLabel::setMember(const Contacts& member) {
    m_member = member;
    fit();
}

int RemarkNameLabel::wholeWidth() const {
    return QFontMetrics(font()).horizontalAdvance(CustomerRules::nameLine(m_member));
}

void RemarkNameLabel::resizeEvent(QResizeEvent* event) {
    Label::resizeEvent(event);
    fit();
}

void RemarkNameLabel::fit() {
    setText(CustomerRules::nameText(m_member, font(), contentsRect().width()));
}
