#pragma once
// A button of a navigation bar (left or right of the title). The bar draws it; a press, or a
// test, calls trigger().
#include <QObject>
#include <QPixmap>
#include <QString>

class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(const QString& title, QObject* parent = nullptr);
    explicit BarButtonItem(const QPixmap& image, QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The user pressed the item: emits triggered() when enabled.
    void trigger();

signals:
    void triggered();
    void changed();

private:
    QString m_title;
    QPixmap m_image;
    bool m_enabled = true;
};
