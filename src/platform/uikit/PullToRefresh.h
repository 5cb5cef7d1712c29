#pragma once
// The pull-to-refresh header of a table: it sits above the content, follows a pull past the
// top ("下拉刷新", then "松开立即刷新"), and a release past its height starts a refresh: the
// header stays in view ("正在刷新...") and refresh() is emitted, once, until endRefreshing().
// With a key, the date of the last finished refresh is kept under that key in UserDefaults and
// shown under the state text.
#include "platform/uikit/Label.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class ActivityIndicatorView;
class TableView;

class PullToRefresh : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, ReadyToRelease, Refreshing };
    static constexpr double kHeight = 60;

    // The control becomes part of the table (deleted with it).
    explicit PullToRefresh(TableView* table, const QString& lastUpdateKey = {});

    // Programmatic start and end. beginRefreshing() shows the header without emitting
    // refresh(), as the phone's control does; endRefreshing() hides it and records the date.
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_state == State::Refreshing; }
    State state() const { return m_state; }

    // The idle text ("下拉刷新" unless set).
    void setTitle(const QString& title);
    QString stateText() const;
    QString lastUpdatedText() const;
    // Invalid when no key or no refresh has finished yet.
    QDateTime lastUpdated() const;
    QString lastUpdateKey() const { return m_key; }

signals:
    // The user released a pull past the header: reload the list, then call endRefreshing().
    void refresh();

private:
    void follow(double offset);
    void released();
    void setState(State s);
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<TableView> m_table;
    QString m_key;
    QString m_title;
    State m_state = State::Idle;
    Label* m_stateLabel;
    Label* m_dateLabel;
    Label* m_arrow;
    ActivityIndicatorView* m_spinner;
};
