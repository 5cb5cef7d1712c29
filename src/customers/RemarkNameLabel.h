#pragma once
// A member's name with its remark, "name(remark)", the name in black and the rest in light
// grey, on one line: a text too long for the label ends in "…" at a glyph's edge, in the
// colour of the part it cuts.
#include "customers/Contacts.h"
#include "platform/uikit/Label.h"


class RemarkNameLabel : public Label {
    Q_OBJECT
public:
    RemarkNameLabel(QWidget* parent, int px);

    void setMember(const Contacts& member);
};
