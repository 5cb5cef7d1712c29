#pragma once
// The customer card ("客户详情"): a customer address record read-only, with its name, mobile
// number and call button, and the full address. Sends nothing.
#include "core/KehuHolder.h"
#include "platform/uikit/TableViewController.h"

class KeHuDetailTableViewController : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(KehuHolder kehu READ kehu WRITE setKehu)
public:
    explicit KeHuDetailTableViewController(QWidget* parent = nullptr);

    KehuHolder kehu() const { return m_kehu; }
    void setKehu(const KehuHolder& kehu) { m_kehu = kehu; }

    void viewDidLoad() override;
    // The call button: nothing without a number.
    void call();

    int numberOfSections(TableView*) override { return 2; }
    int numberOfRows(TableView*, int) override { return 1; }
    TableViewCell* cellForRow(TableView*, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 80; }
    double heightForHeader(TableView*, int section) override { return section == 0 ? 0.1 : 10; }

private:
    KehuHolder m_kehu;
};
