#pragma once
// The My page, root of the "我的" tab: the seller's header row, the three figures and the rows
// that lead to the account's other screens. The figures are asked again on every appearance.
// The page outlives a sign-out (its tab does): the next seller finds none of the last one's
// logo and figures, and the header is drawn from the profile of the seller signed in.
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QJsonObject>
#include <QLabel>

class Label;

class MyHeaderCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MyHeaderCell(const QString& reuseIdentifier = QStringLiteral("mycell01"));
    QLabel* logo() const { return m_logo; }      // shop logo
    Label* name() const { return m_name; } // name or "姓名未设置"
    Label* mobile() const { return m_mobile; }   // number or "电话未设置"
    QWidget* marker() const { return m_marker; }  // shown while the account lacks a login

private:
    QLabel* m_logo;
    Label* m_name;
    Label* m_mobile;
    Label* m_marker;
};

class MyRowCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MyRowCell(const QString& reuseIdentifier = QStringLiteral("mycell02"));
    Label* icon() const { return m_icon; }
    Label* title() const { return m_title; }
    Label* extra() const { return m_extra; } // hidden in every row

private:
    Label* m_icon;
    Label* m_title;
    Label* m_extra;
};

class MyTableViewController : public TableViewController {
    Q_OBJECT
public:
    explicit MyTableViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QJsonObject accoutDic() const { return m_accoutDic; }
    QString picUrl() const { return m_picUrl; }

    // Reloads the table and asks the account pool.
    void createacc();
    // What a tap on figure 1, 2 or 3 does.
    void figureTapped(int number);

    int numberOfSections(TableView*) override { return 4; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    // The row table: icon image, title and segue (empty: handled in code).
    struct Row {
        const char* icon;
        const char* title;
        const char* segue;
    };
    static const Row* rowAt(const IndexPath& indexPath);

private:
    void requestMerchantinfo();
    void requestStat();
    void pushHidingTabBar(ViewController* vc);

    QJsonObject m_accoutDic;
    QString m_picUrl;
    quint64 m_session = 0; // the session whose logo and figures the page holds
    ScreenHud m_hud{this}; // the last message this page showed
};
