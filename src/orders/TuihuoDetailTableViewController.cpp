/*
 * Shows one return record as a plain table of title/value rows taken from dataArr, where each row
 * is a map whose "title" and "neirong" entries fill a reusable DetailCell. viewDidLoad takes the
 * first row's "neirong" as the order number, so dataArr has to be set before the view loads. The
 * right bar button then instantiates the "dingdanDetail" controller with that number as "order_id"
 * and pushes it. A segue named "sporderdetail" passes its sender's string under the same key.
 */
#include "orders/TuihuoDetailTableViewController.h"

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/ViewColors.h"

#include <QLabel>

namespace {

const QString kDetailCellId = QStringLiteral("detailList");

// The prototype row: the title (tag 100) and the value (tag 101).
class DetailCell : public TableViewCell {
public:
    explicit DetailCell(const QString& id) : TableViewCell(id) {
        // Rows are read-only; instead, the value label below is made selectable by mouse so its
        // text can be copied.
        setSelectionHighlight(false);
        title = new Label(this);
        title->setProperty("tag", 100);
        ViewColors::setTextColor(title, QColor(102, 102, 102));
        value = new Label(this);
        value->setProperty("tag", 101);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ViewColors::setTextColor(value, QColor(51, 51, 51));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    Label* title;
    Label* value;

protected:
    void layoutDefaultViews() override {
        // The title takes a fixed 110 px from x 15, and the value fills from x 125 to 15 px short
        // of the right edge: a 400 px wide cell gives the value 260 px.
        title->setGeometry(15, 0, 110, height());
        value->setGeometry(125, 0, width() - 140, height());
    }
};

} // namespace

TuihuoDetailTableViewController::TuihuoDetailTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void TuihuoDetailTableViewController::viewDidLoad() {
    setTitle(QStringLiteral("退款详情"));
    auto* order = new BarButtonItem(QStringLiteral("订单详情"), this);
    connect(order, &BarButtonItem::triggered, this, &TuihuoDetailTableViewController::dingDanDetail);
    setRightBarButtonItem(order);
    // On an empty dataArr, value(0) gives an invalid variant, so m_orderSn becomes empty instead
    // of failing.
    m_orderSn = m_dataArr.value(0).toMap().value(QStringLiteral("neirong")).toString();
    tableView()->registerClass<DetailCell>(kDetailCellId);
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    tableView()->reloadData();
}

TableViewCell* TuihuoDetailTableViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    // The static_cast holds only because viewDidLoad registered kDetailCellId with DetailCell.
    auto* cell = static_cast<DetailCell*>(tableView->dequeueReusableCell(kDetailCellId));
    const QVariantMap row = m_dataArr.value(ip.row).toMap();
    cell->title->setText(row.value(QStringLiteral("title")).toString());
    cell->value->setText(row.value(QStringLiteral("neirong")).toString());
    return cell;
}

void TuihuoDetailTableViewController::dingDanDetail() {
    // Falls back to the "Main" storyboard when this controller was not created from one.
    Storyboard* sb = storyboard() ? storyboard() : Storyboard::storyboardWithName(QStringLiteral("Main"));
    ViewController* detail =
        sb->instantiateViewControllerWithIdentifier(QStringLiteral("dingdanDetail"), {{"order_id", m_orderSn}});
    // Nothing happens when the identifier yields no controller or there is no navigation stack to
    // push onto.
    if (detail && navigationController())
        navigationController()->pushViewController(detail, true);
}

void TuihuoDetailTableViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() == u"sporderdetail")
        segue.setDestinationValue("order_id", sender.toString());
}
