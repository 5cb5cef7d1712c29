#pragma once
// Group management: the seller's customer groups of one contact type; add a group, rename or
// delete one, or import customers into one. Opened from the customer list's "分组管理" in a
// navigation controller of its own; "完成" closes it.
#include "core/ScreenHud.h"
#include "customers/Contacts.h"
#include "platform/uikit/TableViewController.h"

#include <QVariantList>

class Alert;

class GroupMangerTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString groupType READ groupType WRITE setGroupType)
    Q_PROPERTY(QVariantList contatcs READ contatcs WRITE setContatcs)
public:
    explicit GroupMangerTableViewController(QWidget* parent = nullptr);

    QString groupType() const { return m_groupType; }
    void setGroupType(const QString& type) { m_groupType = type; }
    QVariantList contatcs() const { return m_contatcs; }
    void setContatcs(const QVariantList& list) { m_contatcs = list; }
    const QList<ContactsPtr>& groupTitle() const { return m_groupTitle; }
    // A change runs, or waits for the one before it (the changes outlive this screen).
    bool isBusy() const;

    void viewDidLoad() override;

    void getTagTitle();
    // The header's tap: the add-group alert.
    void showAddAlert();
    // The typed name of the add (tag 101) or rename (tag 102) alert's "确定".
    void addGroup(const QString& name);
    void renameGroup(const ContactsPtr& group, const QString& name);
    void deleteGroup(const ContactsPtr& group);

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 44; }
    double heightForHeader(TableView*, int) override { return 44; }
    QWidget* viewForHeader(TableView*, int) override;
    void didSelectRow(TableView*, const IndexPath& indexPath) override;
    void accessoryButtonTapped(TableView*, const IndexPath& indexPath) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

private:
    // Queues the change; changes go out one after another, in the order asked.
    void change(const QString& action, const QVariantMap& params, const QString& success);

    QString m_groupType;
    QVariantList m_contatcs;
    QList<ContactsPtr> m_groupTitle;
    quint64 m_loadSerial = 0;
    ScreenHud m_hud{this};
};
