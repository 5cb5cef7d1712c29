/*
 * Builds the three list rows. Each constructor creates its child labels through RelationLabel or
 * makeTag, and setDataWith fills them from one model. layoutDefaultViews places every child at
 * fixed points, and only the right-hand widths follow the row width. Head and logo images come
 * from ImageLoader, with RelationArt placeholders until a download arrives.
 */
#include "customers/RelationCells.h"

#include "customers/RelationArt.h"
#include "customers/RelationLabel.h"
#include "platform/foundation/NSText.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"

namespace {

// A small coloured tag with white text ("贡献", "活力").
Label* makeTag(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new Label(text, parent);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    // color.name() gives "#rrggbb", which the style sheet accepts as the tag's background.
    l->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 3px;").arg(color.name()));
    return l;
}

} // namespace

// ---- partner ----------------------------------------------------------------------------------

WeiShangTableViewCell::WeiShangTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), headImage(new RoundedImageView(25, this)),
      title(RelationLabel::makeRich(this, 15, Qt::black)), phoneNum(RelationLabel::make(this, 13, QColor(150, 150, 150))),
      gongxianBack(makeTag(this, QStringLiteral("贡献"), QColor(255, 149, 0))),
      describe(RelationLabel::make(this, 13, QColor(255, 149, 0))),
      huoliBack(makeTag(this, QStringLiteral("活力"), QColor(52, 170, 220))),
      numLabel(RelationLabel::make(this, 13, QColor(52, 170, 220))),
      RankNum(RelationLabel::make(this, 14, QColor(255, 59, 48), true)) {
    // The rank is right-aligned so "NO.<rank>" ends at the box's right edge, 15 points from the
    // row's edge. It stays hidden until setDataWith sees a nonzero index.
    RankNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RankNum->hide();
}

QString WeiShangTableViewCell::titleText(const ContactHolder& partner) {
    // Name and mobile are HTML-escaped so that markup in the data shows as text. The &nbsp;
    // entities keep a three-space gap that ordinary spaces would collapse to one in rich text.
    return QStringLiteral("<span style=\"color:#000000\">%1</span>"
                          "<span style=\"color:#aaaaaa\">&nbsp;&nbsp;&nbsp;%2</span>")
        .arg(ns::isolated(ns::text(partner.name)).toHtmlEscaped(), ns::isolated(ns::text(partner.mobile)).toHtmlEscaped());
}

void WeiShangTableViewCell::setDataWith(const ContactHolder& partner) {
    title->setText(titleText(partner));
    // The mobile number already appears in the title; phoneNum is emptied and given a zero size in
    // the layout.
    phoneNum->clear();
    // The leading space separates each number from its coloured tag.
    describe->setText(QStringLiteral(" %1").arg(partner.gongxian));
    numLabel->setText(QStringLiteral(" %1").arg(partner.num));
    RankNum->setVisible(partner.index != 0);
    RankNum->setText(QStringLiteral("NO.%1").arg(partner.index));
    ImageLoader::shared().setImage(headImage, ns::text(partner.headimg), RelationArt::image("user"));
    // The layout is rerun after filling, so the children follow the row's current width.
    layoutDefaultViews();
}

void WeiShangTableViewCell::layoutDefaultViews() {
    const int w = width();
    headImage->setGeometry(15, 10, 50, 50);
    // The title leaves 70 points on the right for the rank. For example, w = 375 gives a title 230
    // points wide and a rank box from 300 to 360.
    title->setGeometry(75, 10, w - 75 - 70, 22);
    phoneNum->setGeometry(75, 10, 0, 0);
    // Fixed columns: the 贡献 tag spans 75–105 and its number 107–197; the 活力 tag spans 200–230 and
    // its number 232–312.
    gongxianBack->setGeometry(75, 39, 30, 18);
    describe->setGeometry(107, 38, 90, 20);
    huoliBack->setGeometry(200, 39, 30, 18);
    numLabel->setGeometry(232, 38, 80, 20);
    RankNum->setGeometry(w - 75, 10, 60, 22);
}

// ---- supplier ---------------------------------------------------------------------------------

GongYingTableViewCell::GongYingTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), LogoView(new RoundedImageView(4, this)),
      titleLab(RelationLabel::make(this, 15, QColor(51, 51, 51))),
      shangxinLab(RelationLabel::make(this, 12, QColor(150, 150, 150))) {
    LogoView->setAspectFill(true); // logos come in any shape; none is squashed
}

void GongYingTableViewCell::setDataWith(const gonyingModle& supplier) {
    titleLab->setText(ns::labelText(supplier.title));
    shangxinLab->setText(ns::text(supplier.miaoshu));
    // The supplier placeholder shows until the logo at the model's URL loads.
    ImageLoader::shared().setImage(LogoView, ns::text(supplier.logo),
                                   RelationArt::image("gongyingshang.png"));
}

void GongYingTableViewCell::layoutDefaultViews() {
    const int w = width();
    LogoView->setGeometry(15, 8, 40, 40);
    titleLab->setGeometry(65, 8, w - 80, 20);
    shangxinLab->setGeometry(65, 30, w - 80, 18);
}

// ---- customer ---------------------------------------------------------------------------------

KeHuTableViewCell::KeHuTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), headImg(new RoundedImageView(20, this)),
      title(RelationLabel::make(this, 15, QColor(51, 51, 51))),
      describe(RelationLabel::make(this, 12, QColor(150, 150, 150))), mark(RelationLabel::make(this, 11, Qt::white)),
      time(RelationLabel::make(this, 12, QColor(170, 170, 170))) {
    // The placeholder is set once here; setDataWith never changes headImg, mark or time.
    headImg->setPixmap(RelationArt::image("user"));
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("color: white; background: rgb(255,149,0); border-radius: 4px;"));
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void KeHuTableViewCell::setDataWith(const KehuHolder& customer) {
    title->setText(ns::text(customer.name));
    // For example, a trade_num of "3" gives "来往订单x3".
    describe->setText(QStringLiteral("来往订单x%1").arg(ns::text(customer.trade_num)));
}

void KeHuTableViewCell::setDescribeLeading(double x) {
    m_describeLeading = x;
    // The new leading edge takes effect at once rather than waiting for the next resize.
    layoutDefaultViews();
}

void KeHuTableViewCell::layoutDefaultViews() {
    const int w = width();
    headImg->setGeometry(15, 8, 40, 40);
    title->setGeometry(70, 8, w - 160, 20);
    mark->setGeometry(70, 31, 44, 16);
    // The description starts at m_describeLeading (120 by default, right of the mark at 70–114)
    // and stops 15 points from the edge. For example, w = 375 gives a width of 240.
    describe->setGeometry(int(m_describeLeading), 30, w - int(m_describeLeading) - 15, 18);
    // The time is right-aligned in a box from w - 95 to w - 15. The title's width of w - 160 ends
    // at w - 90, just left of it.
    time->setGeometry(w - 95, 8, 80, 20);
}
