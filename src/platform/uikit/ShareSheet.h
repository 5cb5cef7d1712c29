#pragma once
// The panel of share targets that rises from the bottom: "分享到", one round button per target
// in rows of four, and "取消".
#include <QList>
#include <QWidget>
#include <functional>

class ShareSheet : public QWidget {
    Q_OBJECT
public:
    using NameOf = std::function<QString(int type)>;
    ShareSheet(const QList<int>& targets, const NameOf& nameOf, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

signals:
    void targetChosen(int type);
    void cancelled();

private:
    QList<int> m_targets;
};
