/*
 * The group management screen lists a "全部" row followed by the seller's groups of m_groupType,
 * loaded with "membergroup". Adds, renames and deletes do not go out from here. They go to the
 * shared GroupChangeQueue, which outlives the screen, and its changed signal reloads the list. The
 * header starts an add. A group row's detail button opens a sheet for importing contacts (a segue
 * that carries the group), renaming or deleting. Row 0 is never a real group, so it offers none of
 * these.
 */
#include "customers/GroupMangerTableViewController.h"

#include "core/Envelope.h"
#include "customers/GroupChangeQueue.h"
#include "customers/MemberQuery.h"
#include "customers/RelationArt.h"
#include "customers/RelationLabel.h"
#include "platform/net/StringOps.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/Alert.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/StoryboardSegue.h"
#include "platform/uikit/Style.h"
#include "platform/uikit/ViewColors.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QPointer>

namespace {


// The tappable "添加分组" section header: a plus icon and a blue label. It runs its callback once per
// completed click.
class HeaderView : public QWidget {
public:
    explicit HeaderView(std::function<void()> tapped) : m_tapped(std::move(tapped)) {
        setAutoFillBackground(true);
        ViewColors::setBackgroundColor(this, ::Style::groupedBackground());
        setCursor(Qt::PointingHandCursor);
        auto* plus = new Label(this);
        plus->setGeometry(5, 0, 44, 44);
        plus->setAlignment(Qt::AlignCenter);
        plus->setPixmap(RelationArt::image(QStringLiteral("add")).scaled(22, 22, Qt::KeepAspectRatio,
                                                                         Qt::SmoothTransformation));
        auto* label = RelationLabel::make(this, 16, QColor(0, 122, 255));
        label->setGeometry(50, 0, 200, 44);
        label->setText(QStringLiteral("添加分组"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only a release inside the header counts, so a press that is dragged off and released
        // outside does nothing.
        if (rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
};

} // namespace

GroupMangerTableViewController::GroupMangerTableViewController(QWidget* parent)
    : TableViewController(TableView::Style::Grouped, parent) {
    setTitle(QStringLiteral("分组管理"));
}

void GroupMangerTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    auto* done = new BarButtonItem(QStringLiteral("完成"), this);
    connect(done, &BarButtonItem::triggered, this, [this] { dismissViewController(true); });
    setRightBarButtonItem(done);
    // Each change the queue reports as gone through reloads the groups, including changes made by
    // an earlier instance of this screen.
    connect(&GroupChangeQueue::shared(), &GroupChangeQueue::changed, this, &GroupMangerTableViewController::getTagTitle);
    tableView()->registerClass<TableViewCell>(QStringLiteral("groupCell"));
    auto* footer = new QWidget;
    footer->resize(0, 0);
    tableView()->setTableFooterView(footer);
    getTagTitle();
}

// Rebuilds the list from scratch. Each call takes a new serial, and a reply carrying an older
// serial is ignored, so two quick reloads cannot both append and duplicate groups.
void GroupMangerTableViewController::getTagTitle() {
    const quint64 serial = ++m_loadSerial;
    // "全部" goes in first and is shown right away, so the table always has row 0. If the request
    // fails, that row is all the table shows.
    m_groupTitle.clear();
    auto all = std::make_shared<Contacts>();
    all->groupName = QStringLiteral("全部");
    m_groupTitle.append(all);
    tableView()->reloadData();
    QPointer<GroupMangerTableViewController> self(this);
    MemberQuery::send(QStringLiteral("membergroup"), {{QStringLiteral("type"), m_groupType}},
                      [self, serial](bool ok, const QJsonObject& reply) {
        if (!self || serial != self->m_loadSerial)
            return;
        if (!self->m_hud.acceptOrShowError(ok, reply, Envelope::networkError(), Envelope::Error))
            return;
        for (const QJsonValue& v : Envelope::data(reply).toArray())
            self->m_groupTitle.append(Contacts::fromGroup(v.toObject()));
        self->tableView()->reloadData();
    });
}

void GroupMangerTableViewController::showAddAlert() {
    // The handler treats index 1 as "确定"; any other index, including cancel, does nothing.
    auto* alert = new Alert(QStringLiteral("输入组名"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")}, this);
    alert->setStyle(Alert::Style::PlainTextInput);
    alert->setTag(101);
    QPointer<GroupMangerTableViewController> self(this);
    alert->setHandler([self](Alert* a, int index) {
        if (self && index == 1)
            self->addGroup(a->textFieldText());
    });
    alert->show();
}

void GroupMangerTableViewController::addGroup(const QString& name) {
    // An empty name shows an error and queues nothing.
    if (StringOps::isEmpty(name)) {
        m_hud.showError(QStringLiteral("组名不能为空"));
        return;
    }
    change(QStringLiteral("membergroupadd"), {{QStringLiteral("group_name"), name}, {QStringLiteral("type"), m_groupType}},
           QStringLiteral("添加成功"));
}

void GroupMangerTableViewController::renameGroup(const ContactsPtr& group, const QString& name) {
    if (StringOps::isEmpty(name)) {
        m_hud.showError(QStringLiteral("新组名不能为空"));
        return;
    }
    change(QStringLiteral("membergroupmodify"),
           {{QStringLiteral("group_name"), name}, {QStringLiteral("group_id"), Contacts::shown(group->groupId)}},
           QStringLiteral("修改成功"));
}

void GroupMangerTableViewController::deleteGroup(const ContactsPtr& group) {
    change(QStringLiteral("membergroupdel"), {{QStringLiteral("group_id"), Contacts::shown(group->groupId)}},
           QStringLiteral("成功删除"));
}

// Passing this screen lets the queue show its working, error and success messages over it, but
// only while it is on top.
void GroupMangerTableViewController::change(const QString& action, const QVariantMap& params, const QString& success) {
    GroupChangeQueue::shared().append(action, params, success, this);
}

bool GroupMangerTableViewController::isBusy() const {
    return GroupChangeQueue::shared().isBusy();
}

int GroupMangerTableViewController::numberOfRows(TableView*, int) {
    return int(m_groupTitle.size());
}

TableViewCell* GroupMangerTableViewController::cellForRow(TableView* table, const IndexPath& ip) {
    TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("groupCell"));
    // With no dequeued cell, or a row past the list, nothing is filled in.
    if (!cell || ip.row >= m_groupTitle.size())
        return cell;
    cell->textLabel()->setText(Contacts::shown(m_groupTitle[ip.row]->groupName));
    // Row 0 is the "全部" placeholder, so it gets no detail button and cannot be renamed or deleted.
    cell->setAccessoryType(ip.row == 0 ? TableViewCell::Accessory::None : TableViewCell::Accessory::DetailButton);
    return cell;
}

QWidget* GroupMangerTableViewController::viewForHeader(TableView*, int) {
    QPointer<GroupMangerTableViewController> self(this);
    auto* header = new HeaderView([self] {
        if (self)
            self->showAddAlert();
    });
    header->resize(width(), 44);
    return header;
}

void GroupMangerTableViewController::didSelectRow(TableView* table, const IndexPath& ip) {
    table->deselectRow(ip);
}

void GroupMangerTableViewController::accessoryButtonTapped(TableView*, const IndexPath& ip) {
    // The same rule is enforced here: row 0 and stale rows past the list open no sheet.
    if (ip.row < 1 || ip.row >= m_groupTitle.size())
        return;
    const ContactsPtr group = m_groupTitle[ip.row];
    // The handler reads the destructive "导入联系人" as index 0, then "修改组名" as 1 and "删除分组" as 2.
    auto* sheet = new ActionSheet(Contacts::shown(group->groupName), QStringLiteral("取消"), QStringLiteral("导入联系人"),
                                  {QStringLiteral("修改组名"), QStringLiteral("删除分组")}, this);
    QPointer<GroupMangerTableViewController> self(this);
    sheet->setHandler([self, group](ActionSheet*, int index) {
        if (!self)
            return;
        if (index == 0) {
            // The group travels as the segue's sender, and prepareForSegue reads it back to set
            // groupID.
            self->performSegue(QStringLiteral("selectContatc"), QVariant::fromValue(group));
        } else if (index == 1) {
            // The group is captured by value, so the rename still targets it even if the list
            // reloads while the alert is open.
            auto* alert = new Alert(QStringLiteral("输入新组名"),
                                    QStringLiteral("修改组名<%1>").arg(Contacts::shown(group->groupName)),
                                    QStringLiteral("取消"), {QStringLiteral("确定")}, self);
            alert->setStyle(Alert::Style::PlainTextInput);
            alert->setTag(102);
            alert->setHandler([self, group](Alert* a, int button) {
                if (self && button == 1)
                    self->renameGroup(group, a->textFieldText());
            });
            alert->show();
        } else if (index == 2) {
            self->deleteGroup(group);
        }
    });
    sheet->showInView(this);
}

void GroupMangerTableViewController::prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) {
    ViewController* dest = segue.destinationViewController();
    // Only the contact-import segue carries values; any other segue, or one with no destination,
    // is left untouched.
    if (segue.identifier() != QLatin1String("selectContatc") || !dest)
        return;
    const ContactsPtr group = sender.value<ContactsPtr>();
    dest->setValueForKey("contype", m_groupType);
    if (group)
        dest->setValueForKey("groupID", Contacts::shown(group->groupId));
}
