#pragma once
// The one cart: its lines (kept in "shopCar.dat" in the data folder while the cart holds any),
// the three look-ups of the read-only area database and the pasted-address parser.
#include "core/AddressParser.h"
#include "core/SarnelAreaHolder.h"
#include "core/ShopCarProduct.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// What adding a line did; `error` is the text to show when it was refused.
struct CartAddResult {
    enum Outcome { Appended, Merged, OtherSupplier, OtherBrand };
    Outcome outcome = Appended;
    QString error;
    bool accepted() const { return outcome == Appended || outcome == Merged; }
};

class ShopCar {
public:
    using JianceBlock = std::function<void(const std::optional<QString>& name,
                                           const std::optional<QString>& mobile,
                                           const QString& province, const QString& city,
                                           const QString& district, const QString& rest)>;

    // Created once, on first use; reads the area database named by the "area_db" setting
    // (default: area.db beside the executable) and loads the cart.
    static ShopCar& defaultShopCar();
    static QString defaultAreaDbPath();
    static QString archivePath(); // <data folder>/shopCar.dat

    explicit ShopCar(const QString& areaDbPath);
    ShopCar(const ShopCar&) = delete;
    ShopCar& operator=(const ShopCar&) = delete;

    // --- cart -------------------------------------------------------------------------
    // Callers change the lines in place and then call saveArchiver().
    QList<ShopCarProduct>& shopCarArray() { return m_lines; }
    const QList<ShopCarProduct>& shopCarArray() const { return m_lines; }
    void setShopCarArray(const QList<ShopCarProduct>& lines) { m_lines = lines; }

    // Writes the lines (atomically, owner-only) or, for an empty cart, deletes the file. The
    // container is emptied in place, never swapped, so every holder sees the same cart.
    // false when the file could not be written or removed; the previous file then stays.
    bool saveArchiver();
    // Reads the file; a missing file gives an empty cart, a damaged one an empty cart and the
    // file is removed.
    void loadArchiver();

    // The add rules: every line must share the new line's supplier, then its brand; a line
    // of the same product, SKU and selling price takes the new quantity; otherwise the line
    // is appended. An accepted add is saved. The badge is the caller's to update.
    CartAddResult addProduct(const ShopCarProduct& line);

    // Sign-out: empties the cart and deletes its file.
    void clearForSignOut();

    // Badge of the cart's tab: the sum of the lines' quantities, none for an empty cart.
    static std::optional<QString> badgeValue(const QList<ShopCarProduct>& lines);
    std::optional<QString> badgeValue() const { return badgeValue(m_lines); }

    // Current consignee fields; start as "".
    QString sheng = QStringLiteral("");
    QString shi = QStringLiteral("");
    QString qu = QStringLiteral("");
    QString shouName = QStringLiteral("");
    QString mobile = QStringLiteral("");

    // --- area database ----------------------------------------------------------------
    QString path() const { return m_path; }
    const QList<SarnelAreaHolder>& shengArray() const; // read when first asked for, then kept
    const QList<SarnelAreaHolder>& shiArray() const { return m_shi; }     // of the last parse
    const QList<SarnelAreaHolder>& quArray() const { return m_qu; }       // of the last parse

    // Each opens the database read-only, reads, and closes it; empty when it cannot be read.
    // Rows come in the order the database gives them (ascending id, display order, for the
    // shipped file).
    QList<SarnelAreaHolder> getShengList() const;
    QList<SarnelAreaHolder> getShiList(int provinceId) const;
    QList<SarnelAreaHolder> getQuList(int cityId) const;

    // Parses a pasted text against the provinces of shengArray(); calls block exactly once,
    // before returning.
    void jiance(const QString& text, const JianceBlock& block);

private:
    QString m_path;
    QList<ShopCarProduct> m_lines;
    mutable std::optional<QList<SarnelAreaHolder>> m_sheng;
    QList<SarnelAreaHolder> m_shi;
    QList<SarnelAreaHolder> m_qu;
};
