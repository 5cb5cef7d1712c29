#include "orders/ReturnListViewController.h"

#include "core/Envelope.h"
#include "core/ModelList.h"
#include "core/NetApi.h"
#include "orders/ReturnActions.h"
#include "orders/ReturnGoodViewCell.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PullToRefresh.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QPointer>

namespace {
const QString kReturnCellId = QLatin1String(ReturnGoodViewCell::kReuseIdentifier);
constexpr int kSegHeight = 44;
} // namespace

ReturnListViewController::ReturnListViewController(QWidget* parent) : ViewController(parent) {
    setTitle(QStringLiteral("退货列表"));
}

void ReturnListViewController::viewDidLoad() {
    ViewColors::setBackgroundColor(this, Style::groupedBackground());
    m_segBack = new QWidget(this);
    ViewColors::setBackgroundColor(m_segBack, Qt::white);
    m_seg = new SegmentedControl({QStringLiteral("我的退货"), QStringLiteral("客户退货")}, m_segBack);
    m_seg->setSelectedSegmentIndex(0);
    connect(m_seg, &SegmentedControl::valueChanged, this, &ReturnListViewController::changeSegType);

    m_tableView = new TableView(this);
    m_tableView->setBackgroundColor(Style::groupedBackground());
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(true);
    m_tableView->registerClass<ReturnGoodViewCell>(kReturnCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
    m_refresh = new PullToRefresh(m_tableView, QStringLiteral("table"));
    connect(m_refresh, &PullToRefresh::refresh, this, &ReturnListViewController::HandleData);
    connect(m_tableView, &TableView::scrolledToEndAfterDrag, this, &ReturnListViewController::FootData);

    m_tianView = new QWidget(this);
    m_tianView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_labelBg = new Label(QStringLiteral("该订单无退货的商品!"), m_tianView);
    m_labelBg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_labelBg->setWordWrap(true);
    ViewColors::setTextColor(m_labelBg, QColor(170, 170, 170));
    m_tianView->hide();
    resizeEvent(nullptr);
    HandleData();
}

void ReturnListViewController::resizeEvent(QResizeEvent* event) {
    if (event)
        ViewController::resizeEvent(event);
    if (!m_tableView)
        return;
    m_segBack->setGeometry(0, 0, width(), kSegHeight);
    m_seg->setGeometry(40, 7, width() - 80, 30);
    m_tableView->setGeometry(0, kSegHeight, width(), height() - kSegHeight);
    m_tianView->setGeometry(m_tableView->geometry());
    m_labelBg->setGeometry(0, m_tianView->height() / 2 - 100, width(), 100);
}

void ReturnListViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Back from shipping a return: read the list again so a shipped return no longer offers
    // "确认退货". The first appearance follows the load.
    if (m_shownOnce)
        HandleData();
    m_shownOnce = true;
}

void ReturnListViewController::HandleData() {
    m_dataSource.clear();
    m_tableView->reloadData();
    requestPage(m_pager.reset());
}

void ReturnListViewController::FootData() {
    if (auto ticket = m_pager.requestPage())
        requestPage(*ticket);
}

void ReturnListViewController::changeSegType(int segment) {
    m_type = segment == 0 ? QStringLiteral("1") : QStringLiteral("2");
    HandleData();
}

void ReturnListViewController::requestPage(const Pager::Ticket& ticket) {
    m_hud.showWorking(Hud::loadingText());
    QPointer<ReturnListViewController> self(this);
    NetApi::defaultNetApi().postOrderreturn(
        {{QStringLiteral("mode"), m_type}, {QStringLiteral("page_num"), ticket.page}},
        [self, ticket](bool ok, const QJsonObject& reply) {
            if (self)
                self->pageReceived(ticket, ok, reply);
        });
}

void ReturnListViewController::pageReceived(const Pager::Ticket& ticket, bool ok, const QJsonObject& reply) {
    if (!m_pager.isCurrent(ticket))
        return; // a segment change or a refresh came after it
    if (m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
        m_hud.dismiss();
        const QList<ReturnProduct> rows = ReturnProduct::setDataSource(reply);
        m_dataSource.append(rows);
        const qint64 total = ns::integerValue(ModelList::member(Envelope::data(reply), QStringLiteral("total")));
        m_pager.accept(ticket, !rows.isEmpty() && total > m_dataSource.size());
    } else {
        m_pager.fail(ticket); // the next scroll to the end asks for the same page again
    }
    istianview();
    m_refresh->endRefreshing();
    m_tableView->reloadData();
}

void ReturnListViewController::istianview() {
    m_tianView->setVisible(m_dataSource.isEmpty());
}

TableViewCell* ReturnListViewController::cellForRow(TableView* tableView, const IndexPath& ip) {
    auto* cell = static_cast<ReturnGoodViewCell*>(tableView->dequeueReusableCell(kReturnCellId));
    const int row = ip.row;
    cell->setDataSouce(m_dataSource.at(row), m_type, [this, row](int button) { rowButton(button, row); });
    return cell;
}

double ReturnListViewController::heightForRow(TableView*, const IndexPath&) {
    return ReturnGoodViewCell::kRowHeight;
}

void ReturnListViewController::didSelectRow(TableView*, const IndexPath& ip) {
    if (ip.row >= 0 && ip.row < m_dataSource.size())
        performSegue(QStringLiteral("tuihuoDetail"), ReturnActions::detailRows(m_dataSource.at(ip.row)));
}

void ReturnListViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() == u"tuihuoDetail")
        segue.setDestinationValue("dataArr", sender);
}

void ReturnListViewController::rowButton(int button, int row) {
    if (row < 0 || row >= m_dataSource.size())
        return;
    const ReturnProduct record = m_dataSource.at(row);
    const QString id = ns::labelText(record.order_return_id);
    const ReturnActions::Action action = ReturnActions::actionFor(button, m_type, record);
    switch (action.kind) {
    case ReturnActions::Action::Ship:
        if (NavigationController* nav = navigationController()) {
            if (ViewController* ship = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                           ->instantiateViewControllerWithIdentifier(
                                               QStringLiteral("FaHuo"), {{"order_return_id", id}}))
                nav->pushViewController(ship, true);
        }
        break;
    case ReturnActions::Action::Refuse: {
        m_orderReturnId = id;
        QPointer<ReturnListViewController> self(this);
        auto* alert = new Alert(QStringLiteral("最请输入拒绝原因"), QString(), QStringLiteral("取消"),
                                {QStringLiteral("确定")});
        alert->setStyle(Alert::Style::PlainTextInput);
        alert->setTextFieldPlaceholder(QStringLiteral("拒绝原因"));
        alert->setTag(111);
        alert->setHandler([self](Alert* a, int index) {
            if (self)
                self->refuse(index, a->textFieldText());
        });
        alert->show();
        break;
    }
    case ReturnActions::Action::Change:
        change({{QStringLiteral("order_return_id"), id}, {QStringLiteral("mode"), action.newMode}},
               action.successText);
        break;
    case ReturnActions::Action::None:
        break;
    }
}

void ReturnListViewController::refuse(int buttonIndex, const QString& reason) {
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    if (buttonIndex == 0)
        return;
    change({{QStringLiteral("reason"), reason}, {QStringLiteral("order_return_id"), m_orderReturnId},
            {QStringLiteral("mode"), QStringLiteral("3")}},
           QStringLiteral("拒绝成功"));
}

void ReturnListViewController::change(const QVariantMap& params, const QString& successText) {
    const QString id = params.value(QStringLiteral("order_return_id")).toString();
    if (m_changing.contains(id))
        return; // its change runs: a second tap sends nothing
    m_changing.insert(id);
    QPointer<ReturnListViewController> self(this);
    NetApi::defaultNetApi().postOrderreturnChange(params, [self, id, successText](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_changing.remove(id);
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError()))
            return;
        self->m_hud.showSuccess(successText, successText == u"撤销成功" ? Hud::Touches::Block : Hud::Touches::Pass);
        self->HandleData();
    });
}
