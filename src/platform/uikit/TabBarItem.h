#pragma once
// The tab bar's entry for one controller: title, images, title colours and badge.
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QString>

class TabBarItem : public QObject {
    Q_OBJECT
public:
    enum class State { Normal, Selected };

    explicit TabBarItem(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QPixmap image() const { return m_image; } // unselected
    void setImage(const QPixmap& image);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap& image);

    // A null string means no badge; "" shows an empty badge, as on the phone.
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString& value);
    bool hasBadge() const { return !m_badge.isNull(); }

    QColor titleColor(State state) const;
    void setTitleColor(const QColor& color, State state);

signals:
    void changed();

private:
    QString m_title;
    QPixmap m_image;
    QPixmap m_selectedImage;
    QString m_badge;
    QColor m_normalColor;
    QColor m_selectedColor;
};
