/*
 * Builds and lays out one member row: a round head picture, the name with its remark, the mobile
 * number, the count of orders with the seller and a level badge. setDatasource fills the labels
 * from a Contacts record and the contact type, then calls layoutDefaultViews, whose name width
 * depends on the text just set.
 */
#include "customers/ContatcsTableViewCell.h"

#include "customers/CustomerRules.h"
#include "customers/RelationLabel.h"
#include "customers/RemarkNameLabel.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"

namespace {
QPixmap placeholder() { return QPixmap(QStringLiteral(":/images/noheadImage.png")); }

// The level badge: its text shrinks to fit its width.
Label* badgeLabel(QWidget* parent) {
    auto* l = new Label(parent);
    l->setShrinks(true);
    RelationLabel::style(l, 11, QColor(255, 41, 104), false, Qt::AlignCenter);
    return l;
}
} // namespace

ContatcsTableViewCell::ContatcsTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), headImage(new RoundedImageView(22, this)),
      name(new RemarkNameLabel(this, 15)), phone(RelationLabel::make(this, 12, QColor(140, 140, 140))),
      comeOrder(RelationLabel::make(this, 12, QColor(140, 140, 140), false, Qt::AlignRight | Qt::AlignVCenter)),
      level(badgeLabel(this)), spetrView(new QWidget(this)) {
    headImage->setScaledContents(true);
    // The placeholder shows until setDatasource loads the member's photo.
    headImage->setPixmap(placeholder());
    spetrView->setStyleSheet(QStringLiteral("background: rgb(225,225,225);"));
    setSeparatorVisible(false);
}

void ContatcsTableViewCell::setDatasource(const Contacts& member, const QString& contype) {
    ImageLoader::shared().setImage(headImage, Contacts::shown(member.photo), placeholder());
    name->setMember(member);
    phone->setText(Contacts::shown(member.phoneNmu));
    comeOrder->setText(QStringLiteral("来往x%1").arg(Contacts::shown(member.trade_num)));
    const CustomerRules::Badge b = CustomerRules::badge(member, contype);
    // When the rules report no changed badge, the label keeps the text and colours it already had.
    if (b.changed) {
        level->setText(b.text);
        level->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: 1px solid %1; border-radius: 2px;")
                                 .arg(b.color.name()));
    }
    // Layout runs after the texts are set, because the name's width comes from its size hint.
    layoutDefaultViews();
}

void ContatcsTableViewCell::layoutDefaultViews() {
    const int w = width();
    const int h = height();
    headImage->setGeometry(15, (h - 44) / 2, 44, 44);
    // The badge follows the name and stays clear of the order count; a name too long for the
    // room between ends in "…".
    const int comeOrderLeft = w - 95;
    // At width 375 the order count starts at 280, so the name may take at most 142 px and its
    // right edge is then 211. The 56 px badge at 219 ends at 274, clear of the count.
    const int nameWidth = std::min(comeOrderLeft - 4 - 56 - 8 - 70, name->sizeHint().width() + 4); // its whole text
    name->setGeometry(70, 6, std::max(40, nameWidth), 20);
    level->setGeometry(name->geometry().right() + 8, 8, 56, 16);
    phone->setGeometry(70, 28, w - 170, 18);
    comeOrder->setGeometry(comeOrderLeft, 16, 80, 18);
    spetrView->setGeometry(70, h - 1, w - 70, 1);
}
