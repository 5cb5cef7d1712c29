#pragma once
// The tracking entries of one shipment ("快递跟踪"), as the back-end reports them: each entry
// its time and its description. Asked once, when the screen loads.
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewController.h"

#include <QJsonArray>
#include <QLabel>

class KuaiDiTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit KuaiDiTableViewCell(const QString& reuseIdentifier = QStringLiteral("kuaidi"));
    // The entry's last text as the description, its first as the time.
    void setDataSource(const QJsonArray& entry);
    Label* name = nullptr;
    Label* time = nullptr;

protected:
    void layoutDefaultViews() override;

private:
    QWidget* m_dot;
};

class KuaiDiTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString logistics_company_id MEMBER m_companyId)
    Q_PROPERTY(QString logistics_order MEMBER m_waybill)
public:
    explicit KuaiDiTableViewController(QWidget* parent = nullptr);

    // The entries of a reply's "data": arrays of at least one text; anything else is skipped.
    static QList<QJsonArray> entries(const QJsonValue& data);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int numberOfRows(TableView*, int) override { return int(m_dataSource.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 70; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    const QList<QJsonArray>& dataSource() const { return m_dataSource; }

private:
    QString m_companyId;
    QString m_waybill;
    QList<QJsonArray> m_dataSource;
    ScreenHud m_hud{this};
    bool m_nothingToTrack = false; // said as it appears
};
