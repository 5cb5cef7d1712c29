#pragma once
// Recording a shipment: an express company and a waybill number, either for an order of the
// seller's own goods ("shipment") or for the goods of a return sent back (the return's
// change "6").
#include "core/ScreenHud.h"
#include "core/Reason.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewController.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

class PickerSView;

// The company row: its field shows the chosen company, its picker the companies.
class FaHuoOneTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Block = std::function<void(const Reason& company)>;
    explicit FaHuoOneTableViewCell(const QString& reuseIdentifier = QStringLiteral("fahuo01"));
    void setDataSource(const QString& name, const QList<Reason>& companies, Block block);
    QLineEdit* textField = nullptr;
    PickerSView* picker() const { return m_picker; }

protected:
    void layoutDefaultViews() override;

private:
    Label* m_title;
    PickerSView* m_picker = nullptr;
    QList<Reason> m_companies;
    Block m_block;
};

// The waybill row: the typed number goes to the block whenever editing ends.
class FaHuoTwoTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    using Block = std::function<void(const QString& text)>;
    explicit FaHuoTwoTableViewCell(const QString& reuseIdentifier = QStringLiteral("fahuo02"));
    ~FaHuoTwoTableViewCell() override;
    void setDataSource(const QString& number, Block block);
    QLineEdit* textField = nullptr;

protected:
    void layoutDefaultViews() override;

private:
    Label* m_title;
    Block m_block;
};

class FaHuoTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString order_sn READ order_sn WRITE setOrder_sn)
    Q_PROPERTY(QString order_return_id READ order_return_id WRITE setOrder_return_id)
public:
    explicit FaHuoTableViewController(QWidget* parent = nullptr);

    QString order_sn() const { return m_orderSn; }
    void setOrder_sn(const QString& sn) { m_orderSn = sn; m_hasOrderSn = true; }
    QString order_return_id() const { return m_returnId; }
    void setOrder_return_id(const QString& id) { m_returnId = id; m_returnMode = true; }
    bool isReturnMode() const { return m_returnMode; }

    // The first failing check's text, "" when all pass.
    static QString check(bool returnMode, bool hasOrderSn, const QString& waybill, const QString& companyId);

    void viewDidLoad() override;
    void tijiao();

    int numberOfSections(TableView*) override { return m_returnMode ? 1 : 2; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 50; }
    double heightForHeader(TableView*, int) override { return 12; }

    const QList<Reason>& companies() const { return m_array; }
    Reason company() const { return m_company; }
    QString kuaiDiId() const { return m_kuaiDiId; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QString m_orderSn;
    QString m_returnId;
    bool m_hasOrderSn = false;
    bool m_returnMode = false;
    bool m_sending = false;
    ScreenHud m_hud{this};
    QList<Reason> m_array;
    Reason m_company{QStringLiteral(""), QStringLiteral("")};
    QString m_kuaiDiId;
    QPushButton* m_confirm = nullptr;
};
