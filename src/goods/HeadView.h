#pragma once
// The shop header over the goods tab's list: the shop's background as a banner, its logo in a
// circle, its name and a share button. The bottom 30 points are left to the owner (the tab's
// segmented control). A logo tap goes to the delegate; sharing and the preview report through
// the block as (preview, share).
#include "platform/uikit/Label.h"

#include <QJsonObject>
#include <optional>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    virtual void headImageClick() = 0;
};

class HeadView : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void(int preview, int share)>;

    explicit HeadView(const QRect& frame, QWidget* parent = nullptr);

    // Fills the header from the shop information ("shop_logo", "shop_background",
    // "merchant_name", "url"); nullopt shows the placeholders and no name.
    void setData(const std::optional<QJsonObject>& shop);
    void setData(const std::optional<QJsonObject>& shop, Block block);
    void setDelegate(HeadViewDelegate* delegate) { m_delegate = delegate; }

    void setting();  // the logo was tapped
    void fenxiang(); // the share button: shares the shop, then the block gets (0, 1)
    void yulang();   // the preview: the block gets (1, 0)

    QLabel* bannerView() const { return m_banner; }
    QLabel* headImage() const { return m_logo; }
    Label* headName() const { return m_name; }
    QPushButton* headFen() const { return m_share; }
    QString picUrl() const { return m_picUrl; }
    QString url() const { return m_url; }

    // What sharing the shop sends: text, picture, title, link.
    struct Share {
        QString text, image, title, url;
    };
    static Share shareFor(const QString& name, const QString& picUrl, const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_banner;
    QLabel* m_logo;
    QPushButton* m_share;
    Label* m_name;
    QString m_picUrl;
    QString m_url;
    bool m_hasShop = false;
    Block m_block;
    HeadViewDelegate* m_delegate = nullptr;
};
