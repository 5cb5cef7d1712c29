#pragma once
// The header above a conversation's oldest row: a spinner while older rows load and
// "没有更多历史记录了" when there are none. The header keeps its 30 points in the table even
// while its content is hidden, so the rows do not jump when it first shows.
#include <QWidget>

class ActivityIndicatorView;
class QLabel;

class MsgHistoryHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static QString noMoreText() { return QStringLiteral("没有更多历史记录了"); }

    explicit MsgHistoryHeader(QWidget* parent = nullptr);

    QLabel* headLable() const { return m_label; }
    ActivityIndicatorView* activity() const { return m_activity; }

    void setContentShown(bool shown);
    bool isContentShown() const;
    // The label is on screen: the header's content and the label itself are shown.
    bool isLabelShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QLabel* m_label;
    ActivityIndicatorView* m_activity;
};
