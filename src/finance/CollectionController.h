#pragma once
// The sales statistics ("销售统计"): income, orders and pieces per brand for yesterday, today or
// this month, of the seller's own sales or the agents'. The home grid and a customer's detail
// open it; the right button leads to a custom period.
#include "core/ScreenHud.h"
#include "finance/BaoBiaoTypeVC.h"
#include "finance/CollectionTable.h"
#include "platform/uikit/ViewController.h"

#include <QPointer>
#include <QPushButton>

class PullToRefresh;
class SegmentedControl;

class CollectionController : public ViewController, public BaoBiaoTypeDelegate {
    Q_OBJECT
    Q_PROPERTY(QString selectType READ selectType WRITE setSelectType)
    Q_PROPERTY(QString agrme_id READ agrme_id WRITE setAgrme_id)
public:
    explicit CollectionController(QWidget* parent = nullptr);
    ~CollectionController() override;

    QString selectType() const { return m_selectType; }
    void setSelectType(const QString& type) { m_selectType = type; }
    QString agrme_id() const { return m_agrmeId; }
    void setAgrme_id(const QString& id) { m_agrmeId = id; }
    // The period kind: "0" yesterday, "1" today, "2" this month.
    QString type() const { return m_type; }

    void viewDidLoad() override;
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override;

    // Actions.
    void clickTitle();           // presents the kind picker
    void xuanze(int index);      // period control
    void custom();               // the custom period
    void HandleData();           // loads the table for the current period and kind
    void changeTypeWithType(const QString& type) override;

    TableView* tableView() const { return m_table; }
    SegmentedControl* segment() const { return m_segment; }
    QPushButton* titleButton() const { return m_titleButton; }
    PullToRefresh* refreshControl() const { return m_rows.refreshControl(); }
    const QList<CollectionItem>& dataSource() const { return m_rows.rows(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshWithData();
    void layout();

    QString m_selectType = QStringLiteral("1");
    QString m_agrmeId;
    QString m_type = QStringLiteral("1");
    TableView* m_table = nullptr;
    SegmentedControl* m_segment = nullptr;
    QWidget* m_segmentBar = nullptr;
    QPushButton* m_titleButton = nullptr;
    QPointer<QWidget> m_titleView;
    CollectionTable m_rows;
    ScreenHud m_hud{this};
};
