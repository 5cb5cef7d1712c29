#pragma once
// The bottom picker for an address (province, city, district from the area database: type 0)
// or for one list of named items (type 1 delivery types, type 2 discount templates), set as a
// text field's input view. Loading selects the given names (or the first rows) and reports
// nothing; each pick of the user reports once. A level with no rows reports "".
#include "core/SarnelAreaHolder.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class PickerView;
class ShopCar;

class PickCustomView : public QWidget {
    Q_OBJECT
public:
    enum Type { Area = 0, DeliveryType = 1, DiscountTemplate = 2 };

    // A row of types 1 and 2: delivery_type_name / delivery_type_id, or tpl_name /
    // discount_tpl_id, as text.
    struct Item {
        QString name;
        QString idd;
    };
    // Type 0: province, city, district names; types 1 and 2: name, id, "0". Last: always 0.
    using Block = std::function<void(const QString& first, const QString& second,
                                     const QString& third, int zero)>;

    // The area look-ups come from `areas` (the shared cart's database unless given).
    explicit PickCustomView(QWidget* parent = nullptr, const ShopCar* areas = nullptr);

    void loadPickViewType(int type, const QString& str, const QString& str2, const QString& str3,
                          const QList<Item>& source, Block block);

    int tyPe() const { return m_type; }
    QList<SarnelAreaHolder> shengList() const { return m_sheng; }
    QList<SarnelAreaHolder> shiList() const { return m_shi; }
    QList<SarnelAreaHolder> quList() const { return m_qu; }
    QList<Item> sourceArray() const { return m_source; }
    PickerView* picker() const { return m_picker; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void userPicked(int row, int component);
    void makeJoinedArea(int shengRow, int shiRow, int quRow);
    QString titleFor(int row, int component) const;
    int rowsIn(int component) const;
    const ShopCar& areas() const;

    const ShopCar* m_areas;
    int m_type = 0;
    bool m_shengLoaded = false;
    QList<SarnelAreaHolder> m_sheng;
    QList<SarnelAreaHolder> m_shi;
    QList<SarnelAreaHolder> m_qu;
    QList<Item> m_source;
    Block m_block;
    PickerView* m_picker = nullptr;
};
