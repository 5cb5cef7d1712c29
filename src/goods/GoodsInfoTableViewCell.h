#pragma once
// The description row of the publishing form: name, price, category and brand (each chosen
// on a picker that stands in for the keyboard) and the description.
//
// Choosing a category asks its brands ("catstylebrands"); a brand list counts only while its
// category is still the chosen one, and a brand that the new list lacks is cleared. The form
// hears the five values and the brand list whenever a field ends editing or a picker chooses.
#include "core/Reason.h"
#include "core/ScreenHud.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

#include <functional>

class PickerSView;
class Label;
class QLineEdit;
class TextView;

class GoodsInfoTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "info";
    using Block = std::function<void(const QString& name, const QString& price, const Reason& fenLei,
                                     const Reason& pinPai, const QString& info,
                                     const QList<Reason>& pinPaiArray)>;

    explicit GoodsInfoTableViewCell(const QString& reuseIdentifier = QLatin1String(kReuseIdentifier));
    ~GoodsInfoTableViewCell() override;

    void setDataName(const QString& name, const QString& price, const Reason& fenLei,
                     const Reason& pinPai, const QString& info, const QList<Reason>& leiMuArray,
                     const QList<Reason>& pinPaiArray, bool edit, Block block);
    // The HUD of the screen the cell is in, for a refused brand list (none until set).
    void setHud(const ScreenHud& hud) { m_hud = hud; }
    // Asks the brands of category cid.
    void updataPinpai(const QString& cid);
    // Hands the values over, as a field ending its editing does.
    void handOver();

    // What the seller does on the pickers.
    void chooseCategory(int row);
    void chooseBrand(int row);

    QLineEdit* pro_name() const { return m_name; }
    QLineEdit* pro_lei() const { return m_lei; }
    QLineEdit* pro_pai() const { return m_pai; }
    TextView* pro_info() const { return m_info; }
    QLineEdit* shiChangPrice() const { return m_price; }
    QList<Reason> leiMuArray() const { return m_leiMuArray; }
    QList<Reason> pinPaiArray() const { return m_pinPaiArray; }
    Reason fenLei() const { return m_fenLei; }
    Reason pinPai() const { return m_pinPai; }
    PickerSView* categoryPicker() const { return m_leiPicker; }
    PickerSView* brandPicker() const { return m_paiPicker; }

protected:
    void layoutDefaultViews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBrandPicker();
    void brandsArrived(const QString& cid, const QList<Reason>& brands);

    QList<Label*> m_titles;
    QLineEdit* m_name;
    QLineEdit* m_price;
    QLineEdit* m_lei;
    QLineEdit* m_pai;
    TextView* m_info;
    PickerSView* m_leiPicker = nullptr;
    PickerSView* m_paiPicker = nullptr;
    QList<Reason> m_leiMuArray;
    QList<Reason> m_pinPaiArray;
    Reason m_fenLei;
    Reason m_pinPai;
    QString m_brandsCid;  // the category the brand list belongs to
    ScreenHud m_hud{nullptr};
    QString m_askingCid;  // the category whose brands are being asked
    bool m_edit = true;
    bool m_configuring = false;
    Block m_block;
};
