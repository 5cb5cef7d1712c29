#pragma once
// A strip over the status bar of the key window: white at 40 %, hidden until someone shows it.
#include <QWidget>

class StatusBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    static StatusBarView* shared(); // made on first use

private:
    StatusBarView();
    void paintEvent(QPaintEvent* event) override;
};
