#pragma once
// The pictures of one of a supplier's goods, one below the other, each as wide and as high as
// the screen, in a vertical scroll view. Asked once, as a cached query ("productdetail"), so
// it also opens offline from the URL cache. A malformed picture list shows "数据解析错误" and
// nothing half-read.
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

#include <QJsonObject>
#include <QStringList>

class Label;
class QScrollArea;

class ProductDetailViewController : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString product_id READ product_id WRITE setProduct_id)
public:
    static constexpr const char* kScene = "productpics";

    explicit ProductDetailViewController(QWidget* parent = nullptr);

    QString product_id() const { return m_productId; }
    void setProduct_id(const QString& id) { m_productId = id; }

    void viewDidLoad() override;
    void handData();
    void createUI();

    // The addresses of a reply's "data"."product_pic"; nullopt when the list is malformed.
    // A path that cannot name an attachment is left out.
    static std::optional<QStringList> pictureAddresses(const QJsonObject& reply);

    QStringList dataSource() const { return m_dataSource; }
    QScrollArea* scrollView_bg() const { return m_scroll; }
    QList<Label*> imageViews() const { return m_views; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_productId;
    QStringList m_dataSource;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<Label*> m_views;
    ScreenHud m_hud{this};
};
