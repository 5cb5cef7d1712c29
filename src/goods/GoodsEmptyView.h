#pragma once
// The panel over an empty goods list: a picture and a grey text ("nogood.png" for nothing
// left, "nonet.png" for no network).
#include <QLabel>
#include <QWidget>

class GoodsEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit GoodsEmptyView(QWidget* parent = nullptr);

    void showState(const QString& picture, const QString& text);
    QString pictureName() const { return m_pictureName; }
    QLabel* view_bg() const { return m_picture; }
    QLabel* label_bg() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_picture;
    QLabel* m_label;
    QString m_pictureName;
};
