#pragma once
// The header above a conversation's oldest row: a spinner while older rows load and
// "没有更多历史记录了" when there are none. The header keeps its 30 points in the table even
// while its content is hidden, so the rows do not jump when it first shows.
#include "platform/uikit/Label.h"

#include <QWidget>

class ActivityIndicatorView;
class Label;

class MsgHistoryHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static QString noMoreText() { return QStringLiteral("没有更多历史记录了"); }

    explicit MsgHistoryHeader(QWidget* parent = nullptr);

    Label* headLable() const { return m_label; }
    ActivityIndicatorView* activity() const { return m_activity; }

    void setContentShown(bool shown);
    bool isContentShown() const;
    // The label is on screen: the header's content and the label itself are shown.
    bool isLabelShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    Label* m_label;
    ActivityIndicatorView* m_activity;
};
