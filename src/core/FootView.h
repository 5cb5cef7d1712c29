#pragma once
// The load-more footer of list screens: a spinner and "正在加载更多" while a further page
// loads, nothing once no further page will come.
#include "platform/uikit/Label.h"

#include <QLabel>
#include <QWidget>

class ActivityIndicatorView;

class FootView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    explicit FootView(QWidget* parent = nullptr); // in the loading state

    // 0: loading; any other value: nothing more to load.
    void lodingType(int type);
    bool isLoading() const { return m_loading; }

    ActivityIndicatorView* activity;
    Label* label;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_loading = false;
};
