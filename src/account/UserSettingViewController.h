#pragma once
// The settings screen: version, cache size and clearing, the three switches the rest of the
// app reads from the defaults, and the sign-out button.
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

class UserSettingViewController : public TableViewController {
    Q_OBJECT
public:
    explicit UserSettingViewController(QWidget* parent = nullptr);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    bool isout() const { return m_isout; }
    QPushButton* signOutButton() const { return m_signOut; }

    // The switches' actions: write "1"/"0" and post "fixstate".
    void tongzhi(bool on);     // "user_NOT": receive push messages
    void zidongdeng(bool on);  // "user_login": stay signed in
    void zhuangtai(bool on);   // "user_baocun": reopen the last tab
    // The sign-out button: asks the server; the local sign-out follows when the screen goes.
    void checkOut();

    // Megabytes held by the image loader's disk cache and the URL cache.
    static double cacheSizeMB();
    static QString versionText();

    int numberOfSections(TableView*) override { return 3; }
    int numberOfRows(TableView*, int section) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRow(TableView*, const IndexPath&) override { return 45; }
    void didSelectRow(TableView* tableView, const IndexPath& indexPath) override;

private:
    void clearCaches();
    void signOut();

    bool m_isout = false;
    QPushButton* m_signOut = nullptr;
    ScreenHud m_hud{this}; // the sign-out's refusal
};

// One settings row: a label and, for the switch rows, a switch.
class SettingCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SettingCell(const QString& reuseIdentifier);
    Label* label() const { return m_label; }
    QCheckBox* toggle() const { return m_switch; }

private:
    Label* m_label;
    QCheckBox* m_switch;
};
