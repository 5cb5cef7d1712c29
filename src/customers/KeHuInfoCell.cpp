/*
 * One cell class serves several row layouts. The constructor creates child widgets by prototype id
 * and leaves the members it does not need null. layoutDefaultViews then places them by checking
 * which exist: head for info123, the id for info567, and otherwise a title and value row with an
 * optional invite button or switch. In info123, name and memberName point to the same label.
 */
#include "customers/KeHuInfoCell.h"

#include "customers/RelationLabel.h"
#include "customers/RemarkNameLabel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/Switch.h"

namespace {
// Makes an outlined button in the given colour: %1 colours both the text and the border, and a
// disabled button turns grey.
QPushButton* smallButton(QWidget* parent, const QString& text, const QColor& color) {
    auto* b = new Button(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border: 1px solid %1;"
                                    " border-radius: 4px; font-size: 13px; padding: 0 6px; }"
                                    "QPushButton:disabled { color: #c0c0c0; border-color: #d0d0d0; }")
                         .arg(color.name()));
    return b;
}
} // namespace

// Rows of every prototype show no selection highlight.
KeHuInfoCell::KeHuInfoCell(const QString& prototype) : TableViewCell(prototype) {
    setSelectionHighlight(false);
    if (prototype == QLatin1String("info123")) {
        head = new RoundedImageView(28, this);
        head->setScaledContents(true);
        // One RemarkNameLabel is stored in both fields, so code that uses the plain Label and code
        // that needs setMember reach the same widget.
        name = memberName = new RemarkNameLabel(this, 16);
        value = RelationLabel::make(this, 13, QColor(120, 120, 120));
        callButton = smallButton(this, QStringLiteral("拨打电话"), QColor(0, 122, 255));
        remarkButton = smallButton(this, QStringLiteral("备注"), QColor(255, 149, 0));
    } else if (prototype == QLatin1String("info567")) {
        // "name   phone" ends in "…" when it is too long for the row; the address shows the
        // whole lines it has room for, the last ending in "…".
        name = RelationLabel::make(this, 15, QColor(51, 51, 51));
        value = RelationLabel::make(this, 13, QColor(120, 120, 120));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        name = RelationLabel::make(this, 15, QColor(51, 51, 51));
        value = RelationLabel::make(this, 15, QColor(140, 140, 140), false, Qt::AlignRight | Qt::AlignVCenter);
        if (prototype == QLatin1String("info345"))
            inviteButton = smallButton(this, QStringLiteral("邀请"), QColor(255, 41, 104));
        else if (prototype == QLatin1String("info456"))
            statusSwitch = new Switch(this);
    }
}

void KeHuInfoCell::layoutDefaultViews() {
    TableViewCell::layoutDefaultViews();
    const int w = width();
    const int h = height();
    // Example: width 375 gives right 360 with no accessory and 340 with one, so the value is 195
    // or 175 wide.
    const int right = w - (accessoryType() == Accessory::None ? 15 : 35);
    // Only info123 makes a head, so this branch lays out that prototype alone.
    if (head) {
        // Example: 375×80 puts the head at y 12, the name at y 16 and the value at y 42 (each 190
        // wide), the call button at x 280, y 12 and the remark button at y 44.
        head->setGeometry(15, (h - 56) / 2, 56, 56);
        name->setGeometry(85, h / 2 - 24, w - 185, 22);
        value->setGeometry(85, h / 2 + 2, w - 185, 20);
        callButton->setGeometry(w - 95, h / 2 - 28, 80, 26);
        if (remarkButton)
            remarkButton->setGeometry(w - 95, h / 2 + 4, 80, 26);
        return;
    }
    if (reuseIdentifier() == QLatin1String("info567")) {
        name->setGeometry(15, 8, w - 30, 22);
        // The address takes the height below the name line, 40 points in an 80-point row.
        value->setGeometry(15, 34, w - 30, h - 40);
        return;
    }
    // The title has a fixed 150-point column, and the value starts right after it.
    name->setGeometry(15, 0, 150, h);
    value->setGeometry(165, 0, right - 165, h);
    if (inviteButton)
        inviteButton->setGeometry(w - 85, (h - 28) / 2, 70, 28);
    if (statusSwitch)
        statusSwitch->setGeometry(w - 66, (h - 31) / 2, 51, 31);
}
