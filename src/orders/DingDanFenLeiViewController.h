#pragma once
// The kind chooser of the order list ("订单分类"): all orders, own goods, consigned goods,
// the current kind marked. A row or Cancel tells the delegate and closes the chooser.
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>
#include <QStringList>

class DingDanFenLeiDelegate {
public:
    virtual ~DingDanFenLeiDelegate() = default;
    virtual void selectnum(int kind) = 0;
};

class DingDanFenLeiViewController : public ViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString fenLeitype READ fenLeitype WRITE setFenLeitype)
public:
    explicit DingDanFenLeiViewController(QWidget* parent = nullptr);

    // "全部订单" 0, "自营订单" 1, "代销订单" 2.
    static QStringList kindTitles();

    QString fenLeitype() const { return m_fenLeitype; }
    void setFenLeitype(const QString& kind) { m_fenLeitype = kind; }
    // Not owned, held weakly: a QObject that implements DingDanFenLeiDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void cancelClicked();

    int numberOfRows(TableView*, int) override { return int(m_sourceData.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 50; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    TableView* tableView() const { return m_tableView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int kind);

    QString m_fenLeitype;
    QPointer<QObject> m_delegate;
    QStringList m_sourceData;
    TableView* m_tableView = nullptr;
};
