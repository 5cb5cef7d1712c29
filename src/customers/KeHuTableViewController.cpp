/*
 * Shows a member's detail as grouped sections whose row counts, prototypes, titles and values come
 * from CustomerRules by member and m_type. Each appearance fetches the member by id, writes the
 * answer into the shared Contacts and reloads the table. The rows offer a call, a remark (only
 * after a fetch), the open/freeze switch and an invitation. The bar button opens an order, a
 * footer button removes the member from its group, and row taps open the edit screen, the orders
 * list or the statistics. The flags m_changingStatus, m_removing and m_settingRemark each keep one
 * request of their kind running and feed the cells' enabled states.
 */
#include "customers/KeHuTableViewController.h"

#include "core/Envelope.h"
#include "core/NetApi.h"
#include "customers/CustomerRules.h"
#include "customers/KeHuInfoCell.h"
#include "customers/RemarkNameLabel.h"
#include "customers/MemberQuery.h"
#include "platform/net/ImageLoader.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Hud.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/RoundedImageView.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Switch.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>

namespace {
// Six prototype ids, each registered to KeHuInfoCell in viewDidLoad.
const char* const kPrototypes[] = {"info123", "info234", "info345", "info456", "info567", "info678"};
} // namespace

KeHuTableViewController::KeHuTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {}

void KeHuTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // The title depends on m_type, so the type must be set before the view loads.
    setTitle(CustomerRules::isPartner(m_type) ? QStringLiteral("合伙人详情") : QStringLiteral("客户详情"));
    auto* order = new BarButtonItem(QStringLiteral("给TA下单"), this);
    connect(order, &BarButtonItem::triggered, this,
            [this] { performSegue(QStringLiteral("xiadanhim"), QVariant::fromValue(m_kehuItem)); });
    setRightBarButtonItem(order);
    // 30 points of the first section's band stay above the view, 5 show.
    tableView()->setContentInsetTop(-30);
    for (const char* p : kPrototypes) {
        const QString id = QLatin1String(p);
        tableView()->registerCell(id, [](const QString& reuse) { return new KeHuInfoCell(reuse); });
    }
    auto* footer = new QWidget;
    // The footer and its button exist only when the member is in a group; 50 points hold the
    // 44-point button with 3 above and 3 below.
    if (CustomerRules::hasGroup(*m_kehuItem)) {
        footer->resize(width(), 50);
        footer->setAutoFillBackground(true);
        QPalette pal = footer->palette();
        pal.setColor(QPalette::Window, Qt::white);
        footer->setPalette(pal);
        auto* row = new QHBoxLayout(footer); // the button follows the table's width
        row->setContentsMargins(10, 3, 10, 3);
        m_removeButton = new Button(QStringLiteral("从分组下删除"), footer);
        m_removeButton->setFixedHeight(44);
        row->addWidget(m_removeButton);
        m_removeButton->setCursor(Qt::PointingHandCursor);
        m_removeButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(255,73,41);"
                                                     " border: none; border-radius: 4px; font-size: 16px; }"));
        connect(m_removeButton, &QPushButton::clicked, this, &KeHuTableViewController::removeFromGroup);
    } else {
        footer->resize(0, 0);
    }
    tableView()->setTableFooterView(footer);
}

void KeHuTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Every appearance refetches the member, so changes made on pushed screens show on return.
    fetchMember();
}

void KeHuTableViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    m_hud.dismiss();
}

void KeHuTableViewController::fetchMember() {
    m_fetching = true;
    QPointer<KeHuTableViewController> self(this);
    // Captured so the reply writes into the Contacts that was asked about, even if setKehuItem
    // replaces it meanwhile.
    const ContactsPtr member = m_kehuItem;
    MemberQuery::send(QStringLiteral("memberinfobyid"), {{QStringLiteral("member_id"), Contacts::shown(member->member_id)}},
                      [self, member](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_fetching = false;
        // On an error the old fields stay; the table is redrawn either way.
        if (self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error)) {
            const QJsonObject d = Envelope::data(reply).toObject();
            member->name = d.value(QStringLiteral("member_name"));
            member->phoneNmu = d.value(QStringLiteral("phone"));
            member->province = d.value(QStringLiteral("province"));
            member->city = d.value(QStringLiteral("city"));
            member->district = d.value(QStringLiteral("district"));
            member->street = d.value(QStringLiteral("street"));
            member->status = d.value(QStringLiteral("member_status"));
            member->nick_name = d.value(QStringLiteral("nick_name"));
            // m_fetched enables the remark button, because the remark sends these fetched values.
            self->m_fetched = true;
        }
        self->tableView()->reloadData();
    });
}

void KeHuTableViewController::statusChanged(bool on) {
    // A toggle while a change is running is ignored.
    if (m_changingStatus)
        return;
    m_changingStatus = true;
    // During the request the switch shows the asked-for state, taken from m_pendingOn in
    // cellForRow.
    m_pendingOn = on;
    tableView()->reloadData(); // the switch waits while the change runs
    QPointer<KeHuTableViewController> self(this);
    MemberQuery::send(QStringLiteral("memberstatusmodify"),
                      {{QStringLiteral("sub_agent_member_id"), Contacts::shown(m_kehuItem->sub_agent_member_id)},
                       {QStringLiteral("member_status"), on ? QStringLiteral("1") : QStringLiteral("2")}},
                      [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_changingStatus = false;
        self->tableView()->reloadData(); // the switch is free again
        self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error);
        // Whatever the answer, the switch shows what the server holds.
        self->fetchMember();
    }, false);
}

void KeHuTableViewController::removeFromGroup() {
    // One removal at a time; the flag is cleared when the reply comes.
    if (m_removing)
        return;
    m_removing = true;
    QPointer<KeHuTableViewController> self(this);
    MemberQuery::send(QStringLiteral("groupmemberdel"),
                      {{QStringLiteral("group_id"), Contacts::shown(m_kehuItem->groupId)},
                       {QStringLiteral("member_id"), Contacts::shown(m_kehuItem->member_id)}},
                      [self](bool ok, const QJsonObject& reply) {
        if (!self)
            return;
        self->m_removing = false;
        // Only an accepted reply shows the success alert, and closing it pops this screen.
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        Alert::showAlert(QStringLiteral("提示"), QStringLiteral("删除成功"), QStringLiteral("确定"), {}, [self](Alert*, int) {
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
    });
}

void KeHuTableViewController::showRemarkAlert() {
    if (!m_fetched)
        return; // the remark sends the fetched values: nothing to send before they are in
    auto* alert = new Alert(QStringLiteral("添加备注名称"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    alert->setStyle(Alert::Style::PlainTextInput);
    alert->setTextFieldPlaceholder(QStringLiteral("备注"));
    QPointer<KeHuTableViewController> self(this);
    // Only index 1 of the alert's answers sends the text as the remark.
    alert->setHandler([self](Alert* a, int index) {
        if (self && index == 1)
            self->setRemark(a->textFieldText());
    });
    alert->show();
}

void KeHuTableViewController::setRemark(const QString& nickName) {
    // Also checked here because the alert may be answered after another remark request has begun.
    if (m_settingRemark || !m_fetched)
        return;
    m_settingRemark = true;
    QPointer<KeHuTableViewController> self(this);
    // CustomerRules builds the request from the session id, the member and the new remark.
    NetApi::defaultNetApi().postMemberInfoModify(
        CustomerRules::remarkParams(MemberQuery::userSid(), *m_kehuItem, nickName),
        [self](bool ok, const QJsonObject& reply) {
            if (!self)
                return;
            self->m_settingRemark = false;
            if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
                return;
            // The remark is refetched so the name label shows it.
            self->fetchMember();
            self->m_hud.showSuccess(QStringLiteral("设置成功"));
        });
}

void KeHuTableViewController::call() {
    // An undefined or null phone value opens nothing.
    if (m_kehuItem->phoneNmu.isUndefined() || m_kehuItem->phoneNmu.isNull())
        return;
    Application::sharedApplication().openURL(QUrl(QStringLiteral("telprompt:") + Contacts::shown(m_kehuItem->phoneNmu)));
}

int KeHuTableViewController::numberOfRows(TableView*, int section) {
    return CustomerRules::detailRowCount(*m_kehuItem, m_type, section);
}

double KeHuTableViewController::heightForRow(TableView*, const IndexPath& ip) {
    // Example: section 0 is 80 points, section 2 is 73, and sections outside 0 to 3 fall back to
    // 45.
    static const double heights[] = {80, 45, 73, 45};
    return ip.section >= 0 && ip.section < 4 ? heights[ip.section] : 45;
}

TableViewCell* KeHuTableViewController::cellForRow(TableView* table, const IndexPath& ip) {
    // The row description carries the prototype id, title and value for this section and row.
    const CustomerRules::DetailRow row = CustomerRules::detailRow(*m_kehuItem, m_type, ip.section, ip.row);
    auto* cell = qobject_cast<KeHuInfoCell*>(table->dequeueReusableCell(row.prototype));
    if (!cell)
        return nullptr;
    // Only section 3 row 1 shows a disclosure arrow, the row that opens the statistics in
    // didSelectRow.
    cell->setAccessoryType(ip.section == 3 && ip.row == 1 ? TableViewCell::Accessory::DisclosureIndicator
                                                          : TableViewCell::Accessory::None);
    // A head exists only in info123 cells.
    if (cell->head) {
        ImageLoader::shared().setImage(cell->head, Contacts::shown(m_kehuItem->photo),
                                       QPixmap(QStringLiteral(":/images/noheadImage.png")));
        cell->memberName->setMember(*m_kehuItem);
        cell->value->setText(row.value);
        // Reused cells keep old connections, so each one is cut before it is made again; this
        // prevents double calls.
        cell->callButton->disconnect(this);
        connect(cell->callButton, &QPushButton::clicked, this, &KeHuTableViewController::call);
        cell->remarkButton->disconnect(this);
        // Remark stays off until a fetch has succeeded and while a remark is being set.
        cell->remarkButton->setEnabled(m_fetched && !m_settingRemark);
        connect(cell->remarkButton, &QPushButton::clicked, this, &KeHuTableViewController::showRemarkAlert);
        return cell;
    }
    cell->name->setText(row.title);
    cell->value->setText(row.value);
    if (cell->statusSwitch) {
        cell->statusSwitch->disconnect(this);
        // Example: while turning the switch on is pending, it stays checked; otherwise it is
        // checked only if the status equals kApproved.
        cell->statusSwitch->setChecked(m_changingStatus ? m_pendingOn
                                                        : Contacts::shown(m_kehuItem->status) == CustomerRules::kApproved);
        cell->statusSwitch->setEnabled(!m_changingStatus);
        // Connected after setChecked, so setting the state here does not send a status change.
        connect(cell->statusSwitch, &Switch::toggled, this, &KeHuTableViewController::statusChanged);
    }
    if (cell->inviteButton) {
        cell->inviteButton->disconnect(this);
        connect(cell->inviteButton, &QPushButton::clicked, this,
                [this] { performSegue(QStringLiteral("yaoqing"), QVariant::fromValue(m_kehuItem)); });
    }
    return cell;
}

void KeHuTableViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    table->deselectRow(ip);
    // Section 2 pushes the edit screen for this member with fixType 1.
    if (ip.section == 2) {
        Storyboard* board = Storyboard::storyboardWithName(QStringLiteral("Main"));
        ViewController* edit = board->instantiateViewControllerWithIdentifier(
            QStringLiteral("addkehuabc"),
            {{QStringLiteral("kehuItem"), QVariant::fromValue(m_kehuItem)}, {QStringLiteral("fixType"), QStringLiteral("1")}});
        if (edit && navigationController())
            navigationController()->pushViewController(edit, true);
    } else if (ip.section == 3 && ip.row == 0) {
        // The orders list gets the member and type in prepareForSegue.
        performSegue(QStringLiteral("sporder"), QVariant::fromValue(m_kehuItem));
    } else if (ip.section == 3 && ip.row == 1) {
        // The statistics screen gets selectType 1 and the sub-agent member id.
        ViewController* stats = Storyboard::storyboardWithName(QStringLiteral("Main"))
                                    ->instantiateViewControllerWithIdentifier(
                                        QStringLiteral("biao"),
                                        {{QStringLiteral("selectType"), QStringLiteral("1")},
                                         {QStringLiteral("agrme_id"), Contacts::shown(m_kehuItem->sub_agent_member_id)}});
        if (stats && navigationController())
            navigationController()->pushViewController(stats, true);
    }
}

void KeHuTableViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant&) {
    // A segue without a destination gets no values.
    ViewController* dest = segue.destinationViewController();
    if (!dest)
        return;
    const QString id = segue.identifier();
    if (id == QLatin1String("xiadanhim")) {
        // Each segue passes the shared member under the key its destination reads; the orders list
        // also gets m_type, and the invitation gets type 1.
        dest->setValueForKey("kehu", QVariant::fromValue(m_kehuItem));
    } else if (id == QLatin1String("sporder")) {
        dest->setValueForKey("kehuItem", QVariant::fromValue(m_kehuItem));
        dest->setValueForKey("type", m_type);
    } else if (id == QLatin1String("yaoqing")) {
        dest->setValueForKey("conVip", QVariant::fromValue(m_kehuItem));
        dest->setValueForKey("type", QStringLiteral("1"));
    }
}
