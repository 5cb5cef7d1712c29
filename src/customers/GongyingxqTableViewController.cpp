/*
 * The supplier detail screen, built on RelationDetailScreen, with its own header row and request.
 * viewDidLoad titles the screen with the name, then posts the supplier id and hands the reply to
 * brandsReceived. headerCell supplies the top row as a SupplierCardCell, filled from the logo and
 * name. The idd, logo and name properties must be set before viewDidLoad, since it reads them.
 */
#include "customers/GongyingxqTableViewController.h"

#include "core/NetApi.h"
#include "customers/RelationArt.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

SupplierCardCell::SupplierCardCell()
    : TableViewCell(QStringLiteral("cell0")), logoView(new RoundedImageView(8, this)), nameLabel(new Label(this)),
      m_line(new ColorView(QColor(239, 239, 244), this)) {
    // The header is display-only, so tapping it shows no highlight.
    setSelectionHighlight(false);
    logoView->setAspectFill(true); // the hub's logo, unsquashed here too
    QFont f = nameLabel->font();
    f.setPixelSize(18);
    f.setBold(true);
    nameLabel->setFont(f);
    nameLabel->setStyleSheet(QStringLiteral("color: rgb(51,51,51); background: transparent;"));
}

void SupplierCardCell::layoutDefaultViews() {
    const int w = width();
    logoView->setGeometry(15, 20, 80, 80);
    // The name starts at 110, just right of the 80-wide logo, and stops 15 from the right edge, so
    // with w = 375 it is 250 wide.
    nameLabel->setGeometry(110, 20, w - 125, 80);
    m_line->setGeometry(0, height() - 1, w, 1);
}

GongyingxqTableViewController::GongyingxqTableViewController(QWidget* parent) : RelationDetailScreen(parent) {}

void GongyingxqTableViewController::viewDidLoad() {
    RelationDetailScreen::viewDidLoad();
    setTitle(m_name);
    // If the screen is destroyed before the reply arrives, the guarded pointer is null and the
    // reply is dropped.
    QPointer<GongyingxqTableViewController> self(this);
    NetApi::defaultNetApi().postMysupplierdetail({{QStringLiteral("supplier_id"), m_idd}},
                                                 [self](bool ok, const QJsonObject& reply) {
                                                     if (self)
                                                         self->brandsReceived(ok, reply);
                                                 });
}

TableViewCell* GongyingxqTableViewController::headerCell(TableView* tableView) {
    // The static cast assumes that every cell dequeued under "cell0" is a SupplierCardCell, whose
    // constructor uses that identifier.
    auto* cell = static_cast<SupplierCardCell*>(tableView->dequeueReusableCell(QStringLiteral("cell0")));
    if (!cell)
        cell = new SupplierCardCell;
    ImageLoader::shared().setImage(cell->logoView, m_logo, RelationArt::image(QStringLiteral("gongyingshang.png")));
    cell->nameLabel->setText(m_name);
    return cell;
}
