#pragma once
// One of the seller's suppliers ("gongyingxq"): its logo and name as the hub handed them, and
// the supplier's brands the seller sells with level, referrer, status and start date
// ("mysupplierdetail").
#include "customers/RelationDetailScreen.h"
#include "platform/uikit/Label.h"

#include <QLabel>

class RoundedImageView;

class GongyingxqTableViewController : public RelationDetailScreen {
    Q_OBJECT
    Q_PROPERTY(QString idd READ idd WRITE setIdd)
    Q_PROPERTY(QString logo READ logo WRITE setLogo)
    Q_PROPERTY(QString name READ name WRITE setName)
public:
    explicit GongyingxqTableViewController(QWidget* parent = nullptr);

    QString idd() const { return m_idd; }
    void setIdd(const QString& v) { m_idd = v; }
    QString logo() const { return m_logo; }
    void setLogo(const QString& v) { m_logo = v; }
    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }

    void viewDidLoad() override;

protected:
    TableViewCell* headerCell(TableView* tableView) override;
    double headerHeight() const override { return 127; }
    double brandHeight() const override { return 168; }

private:
    QString m_idd, m_logo, m_name;
};

// The supplier's header row: logo (100), name (101), a separator (102).
class SupplierCardCell : public TableViewCell {
    Q_OBJECT
public:
    SupplierCardCell();
    RoundedImageView* logoView;
    Label* nameLabel;

protected:
    void layoutDefaultViews() override;

private:
    QWidget* m_line;
};
