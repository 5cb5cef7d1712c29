#pragma once
// The picker of the statistics kind ("统计分类"): "自己" or "代理", the current one in red with
// a check mark. Choosing the other kind tells the delegate; either choice closes the picker.
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QPointer>

class BaoBiaoTypeDelegate {
public:
    virtual ~BaoBiaoTypeDelegate() = default;
    // The new kind, "1" or "2".
    virtual void changeTypeWithType(const QString& type) = 0;
};

// The prototype cell "Cell": the kind's text (tag 101) and a check mark (tag 102).
class BaoBiaoTypeCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BaoBiaoTypeCell(const QString& reuseIdentifier = QStringLiteral("Cell"));
    Label* viewWithTag(int tag) const;

protected:
    void layoutDefaultViews() override;

private:
    Label* m_text;
    Label* m_check;
};

class BaoBiaoTypeVC : public TableViewController {
    Q_OBJECT
    Q_PROPERTY(QString selectType READ selectType WRITE setSelectType)
public:
    explicit BaoBiaoTypeVC(QWidget* parent = nullptr);

    QString selectType() const { return m_selectType; }
    void setSelectType(const QString& type) { m_selectType = type; }
    // Not owned; forgotten when owner goes.
    void setDelegate(BaoBiaoTypeDelegate* delegate, QObject* owner);

    void viewDidLoad() override;
    void cancel();

    int numberOfRows(TableView*, int) override { return int(m_dataArray.size()); }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    QStringList dataArray() const { return m_dataArray; }

private:
    QString m_selectType;
    BaoBiaoTypeDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    QStringList m_dataArray;
};
