#pragma once
// The payout accounts ("银行卡列表"): bank cards or Alipay accounts, fetched on every
// appearance. In list mode a row opens the account for changing and "添加" an empty binding
// form; in pick mode (isSelect set, pushed by the withdrawal) a tapped row's account goes to
// the delegate at once, and "确定" on the "已选择…" question goes back to it.
#include "core/ScreenHud.h"
#include "finance/BankInfo.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>
#include <QPushButton>

class SegmentedControl;

class MycardViewControllerDelegate {
public:
    virtual ~MycardViewControllerDelegate() = default;
    virtual void selectBank(const BankInfo& bank) = 0;
};

class MycardViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString isSelect READ isSelect WRITE setIsSelect)
public:
    explicit MycardViewController(QWidget* parent = nullptr);

    QString isSelect() const { return m_isSelect; }
    void setIsSelect(const QString& v) { m_isSelect = v; }
    // Not owned; forgotten when the delegate's screen goes.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // The kind switch: segment 0 bank cards ("1"), any other Alipay accounts ("2").
    void changeState(int index);
    void addAccount();

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 130; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    QString type() const { return m_type; }
    const QList<BankInfo>& dataSource() const { return m_dataSource; }
    TableView* tableView() const { return m_table; }
    SegmentedControl* segment() const { return m_segment; }
    QPushButton* addButton() const { return m_addButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestList();
    void layout();

    TableView* m_table = nullptr;
    SegmentedControl* m_segment = nullptr;
    QPushButton* m_addButton = nullptr;
    QString m_isSelect;
    QPointer<QObject> m_delegate;
    QString m_type = QStringLiteral("1");
    QList<BankInfo> m_dataSource;
    quint64 m_request = 0; // the list request whose reply may still be shown
    ScreenHud m_hud{this};
};
