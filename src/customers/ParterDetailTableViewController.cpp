/*
 * Builds the partner detail screen and the partner card it shows as its header row. viewDidLoad
 * titles the screen with the partner's name, shows a working message and posts "mypartnerdetail"
 * for the partner's id, then hands the reply and the name to brandsReceived. headerCell fills a
 * PartnerCardCell from the idd, name, head, tle, gongxian and num values, which must be set before
 * the view loads. PartnerCardCell lays out its picture, name, mobile and two figures with their
 * captions at fixed positions.
 */
#include "customers/ParterDetailTableViewController.h"

#include "core/NetApi.h"
#include "customers/RelationArt.h"
#include "customers/RelationLabel.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

// The reuse id "cell0" is the one headerCell dequeues under, so reused cells come back as this
// class.
PartnerCardCell::PartnerCardCell()
    : TableViewCell(QStringLiteral("cell0")), picture(new RoundedImageView(30, this)),
      nameLabel(RelationLabel::make(this, 17, QColor(51, 51, 51))), mobileLabel(RelationLabel::make(this, 14, QColor(130, 130, 130))),
      gongxianLabel(RelationLabel::make(this, 18, QColor(255, 149, 0), false, Qt::AlignCenter)),
      numLabel(RelationLabel::make(this, 18, QColor(52, 170, 220), false, Qt::AlignCenter)) {
    setSelectionHighlight(false);
    // The caption order matters: layoutDefaultViews puts m_captions[0] under the contribution
    // figure and m_captions[1] under the count figure.
    for (const QString& caption : {QStringLiteral("贡献"), QStringLiteral("活力")}) {
        m_captions.append(RelationLabel::make(this, 13, QColor(150, 150, 150), false, Qt::AlignCenter));
        m_captions.last()->setText(caption);
    }
    // m_lines[0] is the horizontal rule under the top block, and m_lines[1] is the vertical
    // divider between the two figures.
    for (int i = 0; i < 2; ++i)
        m_lines.append(new ColorView(QColor(239, 239, 244), this));
}

// The right half takes w - w / 2, so an odd width leaves no gap. For example, with w = 375 the
// left half is 187 wide and the right half starts at 187 and is 188 wide. The lowest caption ends
// at y = 152, inside the header height of 170.
void PartnerCardCell::layoutDefaultViews() {
    const int w = width();
    picture->setGeometry(15, 15, 60, 60);
    nameLabel->setGeometry(90, 20, w - 105, 24);
    mobileLabel->setGeometry(90, 48, w - 105, 20);
    m_lines[0]->setGeometry(0, 90, w, 1); // separators keep x, y and width; 0.5 high on the phone
    m_lines[1]->setGeometry(w / 2, 100, 1, 60);
    gongxianLabel->setGeometry(0, 100, w / 2, 30);
    m_captions[0]->setGeometry(0, 132, w / 2, 20);
    numLabel->setGeometry(w / 2, 100, w - w / 2, 30);
    m_captions[1]->setGeometry(w / 2, 132, w - w / 2, 20);
}

ParterDetailTableViewController::ParterDetailTableViewController(QWidget* parent)
    : RelationDetailScreen(parent) {}

void ParterDetailTableViewController::viewDidLoad() {
    RelationDetailScreen::viewDidLoad();
    setTitle(m_name);
    m_hud.showWorking(QStringLiteral("加载数据"));
    // If the screen is gone before the reply arrives, the guard turns null and the reply is
    // dropped.
    QPointer<ParterDetailTableViewController> self(this);
    NetApi::defaultNetApi().postMypartnerdetail(
        {{QStringLiteral("partner_id"), m_idd}, {QStringLiteral("status"), QStringLiteral("0")}},
        [self](bool ok, const QJsonObject& reply) {
            if (self)
                self->brandsReceived(ok, reply, QJsonValue(self->m_name));
        });
}

QString ParterDetailTableViewController::titleForHeader(TableView*, int section) {
    // Only the brands section (section 1) has a title; section 0 holds the card.
    return section == 1 ? QStringLiteral("与我合作的品牌") : QString();
}

TableViewCell* ParterDetailTableViewController::headerCell(TableView* tableView) {
    auto* cell = static_cast<PartnerCardCell*>(tableView->dequeueReusableCell(QStringLiteral("cell0")));
    if (!cell)
        cell = new PartnerCardCell;
    // The "user" art is passed to the loader as the fallback image for the partner's picture.
    ImageLoader::shared().setImage(cell->picture, m_head, RelationArt::image(QStringLiteral("user")));
    cell->nameLabel->setText(m_name);
    cell->mobileLabel->setText(m_tle);
    // For example, a gongxian of "12.5" shows as "12.5元".
    cell->gongxianLabel->setText(QStringLiteral("%1元").arg(m_gongxian));
    cell->numLabel->setText(m_num);
    return cell;
}
