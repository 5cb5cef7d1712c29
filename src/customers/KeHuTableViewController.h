#pragma once
// One member of the seller's circle ("客户详情", or "合伙人详情" for a partner): fetched again on
// every appearance; call, set a remark name, open or freeze a partner, remove the member from
// its group, edit, order for the member, and open the member's orders and (for an approved
// partner) the sales statistics. The record is the list's own: the list sees every change.
#include "core/ScreenHud.h"
#include "customers/Contacts.h"
#include "platform/uikit/TableViewController.h"

#include <QPointer>

class Switch;
class QPushButton;

class KeHuTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(ContactsPtr kehuItem READ kehuItem WRITE setKehuItem)
    Q_PROPERTY(QString type READ type WRITE setType)
public:
    explicit KeHuTableViewController(QWidget* parent = nullptr);

    ContactsPtr kehuItem() const { return m_kehuItem; }
    void setKehuItem(const ContactsPtr& item) { m_kehuItem = item; }
    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    void fetchMember();
    // The open/freeze switch moved to `on`.
    void statusChanged(bool on);
    // "从分组下删除".
    void removeFromGroup();
    // The remark alert, and what its "确定" sends.
    void showRemarkAlert();
    void setRemark(const QString& nickName);
    void call();

    bool isFetching() const { return m_fetching; }
    bool hasFetched() const { return m_fetched; }
    bool isChangingStatus() const { return m_changingStatus; }
    bool isSettingRemark() const { return m_settingRemark; }
    QPushButton* removeButton() const { return m_removeButton; }

    int numberOfSections(TableView*) override { return 4; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    double heightForHeader(TableView*, int section) override {
        return section == 0 ? TableView::kPhoneGroupedTopBand : -1;
    }
    void didSelectRow(TableView*, const IndexPath& indexPath) override;

private:
    ContactsPtr m_kehuItem = std::make_shared<Contacts>();
    QString m_type;
    bool m_fetching = false;
    bool m_fetched = false;
    bool m_changingStatus = false;
    bool m_pendingOn = false;
    bool m_settingRemark = false;
    ScreenHud m_hud{this};
    bool m_removing = false;
    QPushButton* m_removeButton = nullptr;
};
