/*
 * Shows the three order kinds as table rows. The row whose index equals fenLeitype, read as a
 * number, gets a red title and a check mark. Tapping a row passes its index to the delegate's
 * selectnum and dismisses the controller. Cancel does the same, passing the current kind. The
 * table is built in viewDidLoad and is resized to the controller's rect on every resize.
 */
#include "orders/DingDanFenLeiViewController.h"

#include "platform/foundation/NSText.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewColors.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

const QString kKindCellId = QStringLiteral("dingTitle");

// Draws a pink tick on a 40×40 pixmap at device pixel ratio 2, so it covers 20×20 points, the size
// of the mark label's frame. The polyline's coordinates stay inside those 20 points.
QPixmap checkMark() {
    QPixmap pm(40, 40);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 41, 104), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF{{4, 10.5}, {8, 14.5}, {16, 5.5}});
    return pm;
}

// The prototype row: the kind's title (tag 31) and its check mark (tag 32).
class KindCell : public TableViewCell {
public:
    explicit KindCell(const QString& id) : TableViewCell(id) {
        title = new Label(this);
        QFont f = title->font();
        f.setPixelSize(16);
        title->setFont(f);
        title->setProperty("tag", 31);
        mark = new Label(this);
        mark->setPixmap(checkMark());
        mark->setProperty("tag", 32);
    }
    Label* title;
    Label* mark;

protected:
    void layoutDefaultViews() override {
        // The title ends 60 short of the right edge, before the mark, which starts 40 from the
        // edge and is centred vertically. For example, in a 50-high row the 20-high mark sits at y
        // 15.
        title->setGeometry(15, 0, width() - 60, height());
        mark->setGeometry(width() - 40, (height() - 20) / 2, 20, 20);
    }
};

} // namespace

DingDanFenLeiViewController::DingDanFenLeiViewController(QWidget* parent) : ViewController(parent) {}

QStringList DingDanFenLeiViewController::kindTitles() {
    return {QStringLiteral("全部订单"), QStringLiteral("自营订单"), QStringLiteral("代销订单")};
}

void DingDanFenLeiViewController::viewDidLoad() {
    setTitle(QStringLiteral("订单分类"));
    m_sourceData = kindTitles();
    auto* cancel = new BarButtonItem(QStringLiteral("取消"), this);
    connect(cancel, &BarButtonItem::triggered, this, &DingDanFenLeiViewController::cancelClicked);
    setRightBarButtonItem(cancel);
    m_tableView = new TableView(this);
    m_tableView->registerClass<KindCell>(kKindCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setAllowsSelection(true);
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setGeometry(rect());
}

void DingDanFenLeiViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

TableViewCell* DingDanFenLeiViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    auto* cell = static_cast<KindCell*>(tableView->dequeueReusableCell(kKindCellId));
    // fenLeitype is a string, converted with ns::intValue before comparing, so a kind of "1" marks
    // the second row.
    const bool current = ip.row == ns::intValue(m_fenLeitype);
    // value() yields an empty title for a row past the list instead of failing.
    cell->title->setText(m_sourceData.value(ip.row));
    ViewColors::setTextColor(cell->title, current ? QColor(Qt::red) : QColor(Qt::black));
    cell->mark->setVisible(current);
    return cell;
}

void DingDanFenLeiViewController::didSelectRow(TableView*, const IndexPath& ip) {
    choose(ip.row);
}

void DingDanFenLeiViewController::cancelClicked() {
    // Cancel reports the kind that is already current, so the delegate still gets a selectnum
    // call, but with no change.
    choose(ns::intValue(m_fenLeitype));
}

void DingDanFenLeiViewController::choose(int kind) {
    // The delegate is called only while the weakly held QObject still exists and implements
    // DingDanFenLeiDelegate. Otherwise the controller just closes.
    if (auto* delegate = dynamic_cast<DingDanFenLeiDelegate*>(m_delegate.data()))
        delegate->selectnum(kind);
    dismissViewController(true);
}
