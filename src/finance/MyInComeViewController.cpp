/*
 * Shows the account overview as a grouped table. Section 0 holds the balance row and the recharge
 * and withdrawal rows, and section 1 holds the not-yet-credited and cumulative-income rows. Each
 * appearance shows a HUD and posts an account-pool request, and an accepted reply stores the three
 * figures as text before the table reloads. Taps become segues, and prepareForSegue passes the
 * balance or the list type on to the next screen.
 */
#include "finance/MyInComeViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "platform/foundation/NSText.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"

#include <QPointer>

namespace {

const QString kFigureCell = QStringLiteral("income01");
const QString kPlainCell = QStringLiteral("income");

} // namespace

// ---- figure cell --------------------------------------------------------------------------

const QColor& IncomeFigureCell::prototypeColor() {
    static const QColor c(51, 51, 51);
    return c;
}

IncomeFigureCell::IncomeFigureCell(const QString& reuseIdentifier)
    : TableViewCell(reuseIdentifier), m_title(new Label(this)), m_figure(new Label(this)),
      m_detail(new Label(this)) {
    m_title->setFont(::Style::pixelFont(15));
    m_title->setStyleSheet(QStringLiteral("color: rgb(51,51,51);"));
    m_figure->setFont(::Style::pixelFont(17));
    m_figure->setStyleSheet(QStringLiteral("color: %1;").arg(prototypeColor().name()));
    m_detail->setFont(::Style::pixelFont(13));
    m_detail->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccessoryType(Accessory::DisclosureIndicator);
}

// Only tags 211 to 213 resolve; any other tag gives null, and cellForRow uses the result without a
// check.
Label* IncomeFigureCell::viewWithTag(int tag) const {
    switch (tag) {
    case 211: return m_title;
    case 212: return m_figure;
    case 213: return m_detail;
    default: return nullptr;
    }
}

void IncomeFigureCell::layoutDefaultViews() {
    TableViewCell::layoutDefaultViews();
    const int w = width();
    const int h = height();
    m_title->setGeometry(15, 0, 90, h);
    // The figure takes whatever the title and detail leave, never below zero. At a width of 375 it
    // spans 150 points and the detail ends at 343, leaving 32 for the disclosure indicator.
    m_figure->setGeometry(105, 0, std::max(0, w - 105 - 120), h);
    m_detail->setGeometry(w - 120, 0, 88, h);
}

// ---- screen -------------------------------------------------------------------------------

const QColor& MyInComeViewController::balanceColor() {
    static const QColor c(0, 122, 255);
    return c;
}

const QColor& MyInComeViewController::comingColor() {
    static const QColor c(255, 41, 104);
    return c;
}

MyInComeViewController::MyInComeViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    tableView()->registerClass<IncomeFigureCell>(kFigureCell);
    tableView()->registerCell(kPlainCell, [](const QString& id) {
        auto* cell = new TableViewCell(id);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    });
}

void MyInComeViewController::viewDidLoad() {
    setTitle(QStringLiteral("我的账户"));
    auto* footer = new QWidget;
    footer->resize(0, 0);
    tableView()->setTableFooterView(footer);
}

void MyInComeViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    m_hud.showWorking(Hud::loadingText());
    request();
}

void MyInComeViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    m_hud.dismiss();
}

void MyInComeViewController::request() {
    // Each call takes a new generation, so a reply to an earlier request that lands after a later
    // request is dropped.
    const quint64 generation = m_generation.next();
    // The screen may be destroyed while the request is in flight; the guarded pointer then reads
    // null and the reply is ignored.
    QPointer<MyInComeViewController> self(this);
    NetApi::defaultNetApi().postAccountpool({}, [self, generation](bool ok, const QJsonObject& reply) {
        if (!self || self->m_generation.isOvertaken(generation))
            return;
        // When acceptOrShowError does not accept the reply, the stored figures are left as they
        // were, so the reload below redraws the previous ones, which start as "0".
        if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError())) {
            self->m_generation.apply(generation);
            self->m_hud.dismiss();
            const QJsonObject data = Envelope::data(reply).toObject();
            self->m_account = ns::text(data.value(QStringLiteral("account_money")));
            self->m_all = ns::text(data.value(QStringLiteral("all_money")));
            self->m_coming = ns::text(data.value(QStringLiteral("coming_money")));
        }
        self->tableView()->reloadData();
    });
}

TableViewCell* MyInComeViewController::cellForRow(TableView* tv, const IndexPath& ip) {
    // Rows 1 and 2 of section 0 are plain recharge and withdrawal rows; every other row is a
    // figure cell.
    if (ip.section == 0 && ip.row > 0) {
        TableViewCell* cell = tv->dequeueReusableCell(kPlainCell);
        cell->textLabel()->setText(ip.row == 1 ? QStringLiteral("充值") : QStringLiteral("提现"));
        return cell;
    }
    // The cast holds because the constructor registers kFigureCell to IncomeFigureCell.
    auto* cell = static_cast<IncomeFigureCell*>(tv->dequeueReusableCell(kFigureCell));
    QString title, figure, detail;
    // The prototype grey is kept only by the cumulative-income row, section 1 row 1.
    QColor color = IncomeFigureCell::prototypeColor();
    if (ip.section == 0) {
        title = QStringLiteral("账户余额");
        figure = m_account;
        detail = QStringLiteral("收支明细");
        color = balanceColor();
    } else if (ip.row == 0) {
        title = QStringLiteral("未到账金额");
        figure = m_coming;
        detail = QStringLiteral("未到账明细");
        color = comingColor();
    } else {
        title = QStringLiteral("累计收益");
        figure = m_all;
        detail = QStringLiteral("返利明细");
    }
    cell->viewWithTag(211)->setText(title);
    cell->viewWithTag(212)->setText(figure);
    // Set on every row, so a reused cell never keeps another row's colour.
    cell->viewWithTag(212)->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    cell->viewWithTag(213)->setText(detail);
    return cell;
}

void MyInComeViewController::didSelectRow(TableView* tv, const IndexPath& ip) {
    tv->deselectRow(ip);
    if (ip.section == 0) {
        switch (ip.row) {
        case 0: performSegue(QStringLiteral("shourujilu")); break;
        case 1: performSegue(QStringLiteral("chongzhi")); break;
        // The balance travels as the sender and also lands in yueMoney, so the withdrawal screen
        // gets it both as its limit and as its balance.
        case 2: performSegue(QStringLiteral("spapply"), m_account); break;
        default: break;
        }
        return;
    }
    // "1" comes from the not-yet-credited row and "2" from the cumulative-income row, and
    // prepareForSegue delivers it to the list as selectType.
    performSegue(QStringLiteral("tixianjilu"), ip.row == 0 ? QStringLiteral("1") : QStringLiteral("2"));
}

void MyInComeViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    if (segue.identifier() == u"spapply") {
        segue.setDestinationValue("moneyMax", sender);
        segue.setDestinationValue("yueMoney", m_account);
    } else if (segue.identifier() == u"tixianjilu") {
        segue.setDestinationValue("selectType", sender);
    }
}
