#pragma once
// One spec row of the publishing form: the spec text, the price and the stock, and a delete
// button. The block gets (0, spec, price, stock) when a field ends editing and (1, "", "", "")
// from the delete button. A row whose spec text may not change shows it grey and disabled.
#include "core/AddStock.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <functional>

class Label;
class QLineEdit;
class QPushButton;

class GoodsGuiGeTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "guige";
    using Block = std::function<void(int action, const QString& spec, const QString& price,
                                     const QString& stock)>;

    explicit GoodsGuiGeTableViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));
    ~GoodsGuiGeTableViewCell() override;

    void setDataSource(const AddStock& row, bool edit, Block block);
    // Hands the three texts over, as a field ending its editing does.
    void handOver();
    void shanchu();

    QLineEdit* guigeTextField() const { return m_guige; }
    QLineEdit* priceTextField() const { return m_price; }
    QLineEdit* skunumTextField() const { return m_skunum; }
    QPushButton* deleteButton() const { return m_delete; }

protected:
    void layoutDefaultViews() override;

private:
    QList<Label*> m_titles;
    QLineEdit* m_guige;
    QLineEdit* m_price;
    QLineEdit* m_skunum;
    QPushButton* m_delete;
    Block m_block;
    bool m_configuring = false;
};
