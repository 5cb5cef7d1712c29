/*
 * Declares the chosen-period screen. The two date pickers and the table share the screen, and bar1
 * and bar2 swap in the bar to match. The selectType and agrme_id properties must be set before
 * loading, because viewDidLoad reads the kind for the title and every query reads both. The
 * accessors hand out child views and the rows.
 */
#pragma once
// The statistics over a chosen period ("自定义-自己" / "自定义—代理"): two date pickers, then
// the same table after "查询"; "自定义" brings the pickers back with their last dates.
#include "core/ScreenHud.h"
#include "finance/CollectionTable.h"
#include "platform/uikit/ViewController.h"

class BarButtonItem;
class DatePicker;
class PullToRefresh;

class CustomFindController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString selectType READ selectType WRITE setSelectType)
    Q_PROPERTY(QString agrme_id READ agrme_id WRITE setAgrme_id)
public:
    explicit CustomFindController(QWidget* parent = nullptr);

    QString selectType() const { return m_selectType; }
    void setSelectType(const QString& type) { m_selectType = type; }
    QString agrme_id() const { return m_agrmeId; }
    void setAgrme_id(const QString& id) { m_agrmeId = id; }
    // Static so the title for a kind can be known without a screen.
    static QString titleFor(const QString& selectType);

    void viewDidLoad() override;

    void findData();  // "查询" and pull-to-refresh
    void custom();    // back to the pickers

    DatePicker* startPicker() const { return m_startPicker; }
    DatePicker* stopPicker() const { return m_stopPicker; }
    // Returns the picker panel.
    QWidget* scrollview() const { return m_panel; }
    TableView* tableView() const { return m_table; }
    BarButtonItem* bar1() const { return m_bar1; }
    BarButtonItem* bar2() const { return m_bar2; }
    PullToRefresh* refreshControl() const { return m_rows.refreshControl(); }
    const QList<CollectionItem>& dataSource() const { return m_rows.rows(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout();

    // Empty until set, and sent as "type" exactly as given.
    QString m_selectType;
    QString m_agrmeId;
    QWidget* m_panel = nullptr;
    DatePicker* m_startPicker = nullptr;
    DatePicker* m_stopPicker = nullptr;
    QWidget* m_startCaption = nullptr;
    QWidget* m_stopCaption = nullptr;
    TableView* m_table = nullptr;
    // bar1 is "查询" and bar2 is "自定义". Both are created in the constructor and live as long as the
    // screen.
    BarButtonItem* m_bar1 = nullptr;
    BarButtonItem* m_bar2 = nullptr;
    CollectionTable m_rows;
    ScreenHud m_hud{this};
};
