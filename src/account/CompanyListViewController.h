#pragma once
// The channel list a WeChat user without an account registers under: the channels as pictures,
// a tap chooses one, "提交" confirms and registers.
#include "account/Company.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

#include <QVariantMap>

class CompanyRegistration;
class PullToRefresh;

class CompanyCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CompanyCell(const QString& reuseIdentifier);
    QLabel* comImage() const { return m_comImage; }
    QLabel* comLabel() const { return m_comLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_comImage;
    QLabel* m_comLabel;
};

class CompanyListViewController : public ViewController, public TableViewDataSource,
                                  public TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QVariantMap wxDict READ wxDict WRITE setWxDict)
    Q_PROPERTY(bool isWxresgister READ isWxresgister WRITE setIsWxresgister)
    Q_PROPERTY(QString userID READ userID WRITE setUserID)
    Q_PROPERTY(QString passWord READ passWord WRITE setPassWord)
public:
    explicit CompanyListViewController(QWidget* parent = nullptr);

    QVariantMap wxDict() const;
    void setWxDict(const QVariantMap& dict);
    bool isWxresgister() const;
    void setIsWxresgister(bool on);
    QString userID() const;
    void setUserID(const QString& id);
    QString passWord() const;
    void setPassWord(const QString& password);

    QString comPanyId() const { return m_comPanyId; }
    QString comPantName() const { return m_comPantName; }
    QList<Company> sourceArray() const { return m_sourceArray; }
    TableView* tableView() const { return m_tableView; }
    PullToRefresh* refreshControl() const { return m_refresh; }
    CompanyRegistration* registration() const { return m_registration; }

    void HandleData();
    void refreshData();
    void clickBack();
    void tijiao();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table.
    int numberOfRows(TableView* tableView, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 100; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVariantMap registrationParams() const;

    CompanyRegistration* m_registration;
    TableView* m_tableView;
    PullToRefresh* m_refresh = nullptr;
    QList<Company> m_sourceArray;
    QString m_comPanyId;
    QString m_comPantName;
    quint64 m_generation = 0;
};
