#pragma once
// The account overview ("我的账户"): balance, money not yet credited and cumulative income,
// fetched on every appearance, with the ways to the records, recharge, withdrawal and the two
// money-detail lists.
#include "core/ScreenHud.h"
#include "finance/ReplyGeneration.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QLabel>

// The prototype row "income01": a title, the figure and the way on (tags 211, 212, 213).
class IncomeFigureCell : public TableViewCell {
    Q_OBJECT
public:
    static const QColor& prototypeColor();
    explicit IncomeFigureCell(const QString& reuseIdentifier = QStringLiteral("income01"));
    Label* viewWithTag(int tag) const;

protected:
    void layoutDefaultViews() override;

private:
    Label* m_title;
    Label* m_figure;
    Label* m_detail;
};

class MyInComeViewController : public TableViewController {
    Q_OBJECT
public:
    static const QColor& balanceColor();
    static const QColor& comingColor();

    explicit MyInComeViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    int numberOfSections(TableView*) override { return 2; }
    int numberOfRows(TableView*, int section) override { return section == 0 ? 3 : 2; }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 55; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

    QString account_money() const { return m_account; }
    QString coming_money() const { return m_coming; }
    QString all_money() const { return m_all; }

private:
    void request();

    QString m_account = QStringLiteral("0");
    QString m_coming = QStringLiteral("0");
    QString m_all = QStringLiteral("0");
    ReplyGeneration m_generation;
    ScreenHud m_hud{this};
};
