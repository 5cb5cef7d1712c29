#pragma once
// What the partner and supplier details share: a header card handed over by the screen that
// opened them, and below it the brands fetched once from the server (error envelope).
#include "core/ScreenHud.h"
#include "customers/pinpaiModle.h"
#include "platform/uikit/TableViewController.h"

#include <QJsonObject>

class RelationDetailScreen : public TableViewController {
    Q_OBJECT
public:
    explicit RelationDetailScreen(QWidget* parent = nullptr);

    const QList<pinpaiModle>& pinpaiArr() const { return m_pinpaiArr; }

    int numberOfSections(TableView*) override { return 2; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath& indexPath) override;
    double heightForHeader(TableView*, int section) override;

protected:
    void viewDidLoad() override;
    // The header card (section 0) and its height; the brand rows' height.
    virtual TableViewCell* headerCell(TableView* tableView) = 0;
    virtual double headerHeight() const = 0;
    virtual double brandHeight() const = 0;
    virtual QString referrerText(const pinpaiModle& brand) const;
    // The reply's brands, appended when it succeeded.
    void brandsReceived(bool ok, const QJsonObject& reply, const QJsonValue& referrer = {});

    ScreenHud m_hud{this};

private:
    QList<pinpaiModle> m_pinpaiArr;
};
