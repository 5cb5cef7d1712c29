/*
 * Declares the channel cell and the screen. The screen is both the table's data source and its
 * delegate, and it keeps the fetched Company list, the chosen id and name, and a counter that
 * matches replies to the latest query.
 */
#pragma once
// The channel list a WeChat user without an account registers under: the channels as pictures,
// a tap chooses one, "提交" confirms and registers.
#include "account/Company.h"
#include "account/CompanyScreen.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <QVariantMap>

class PullToRefresh;

class CompanyCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CompanyCell(const QString& reuseIdentifier);
    // cellForRow loads each channel's picture into this label, which scales it to fill.
    Label* comImage() const { return m_comImage; }
    Label* comLabel() const { return m_comLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_comImage;
    Label* m_comLabel;
};

class CompanyListViewController : public CompanyScreen, public TableViewDataSource,
                                  public TableViewDelegate {
    Q_OBJECT
public:
    explicit CompanyListViewController(QWidget* parent = nullptr);

    QString comPanyId() const { return m_comPanyId; }
    QString comPantName() const { return m_comPantName; }
    QList<Company> sourceArray() const { return m_sourceArray; }
    TableView* tableView() const { return m_tableView; }
    PullToRefresh* refreshControl() const { return m_refresh; }

    void HandleData();
    void refreshData();
    void tijiao() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table.
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    // Every row is 100 px tall, and the cell's picture fills all of it except 6 px at the top and
    // 6 px at the bottom.
    double heightForRow(TableView*, const IndexPath&) override { return 100; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVariantMap registrationParams() const;

    TableView* m_tableView;
    PullToRefresh* m_refresh = nullptr;
    QList<Company> m_sourceArray;
    QString m_comPanyId;
    QString m_comPantName;
    // Each refreshData raises it; a reply takes effect only while the counter still equals the
    // value taken when its query went out.
    quint64 m_generation = 0;
    ScreenHud m_hud{this}; // the chosen channel's name
};
