/*
 * Keeps the cart's lines in memory and mirrors them to an archive file through KeyedArchive. It
 * also answers province, city and district look-ups from an SQLite area database. The constructor
 * loads the archive, and addProduct and clearForSignOut save after changing the lines. Each
 * look-up opens the database read-only for one statement and then closes it. The province list is
 * read once and cached, while the city and district lists kept are the ones jiance's parser loaded
 * through its callbacks.
 */
#include "core/ShopCar.h"

#include "platform/foundation/AppConfig.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NSText.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <sqlite3.h>

namespace {

// The same kind and version go to both archiving and unarchiving.
const QString kCartArchiveKind = QStringLiteral("shopCar");
const QString kLinesKey = QStringLiteral("shopCarArray");
constexpr int kCartArchiveVersion = 1;

const char* const kProvinceSql = "SELECT area_id,area_name FROM area_map WHERE area_type=2";
const char* const kCitySql =
    "SELECT area_id,area_name FROM area_map WHERE area_parent_id=? and area_type=3";
const char* const kDistrictSql =
    "SELECT area_id,area_name,area_zip FROM area_map WHERE area_parent_id=? and area_type=4";

// A NULL column gives "" rather than a null QString, and the byte count makes the text read to its
// stored length.
QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QStringLiteral("");
}

// One self-contained look-up: open read-only, run, close. The parent id, when given, is the
// statement's one bound parameter.
QList<SarnelAreaHolder> lookUp(const QString& path, const char* sql, int type,
                               std::optional<int> parentId, bool withZip) {
    QList<SarnelAreaHolder> rows;
    if (path.isEmpty())
        return rows;
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READONLY, nullptr);
    // A failed open can still leave a handle, and sqlite3_close releases it; closing a null handle
    // does nothing.
    if (opened != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    // When preparing fails, stmt is left null and finalizing null does nothing, so the cleanup
    // below serves both paths.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        // Only the city and district statements have a placeholder; the province call passes
        // nullopt and binds nothing.
        if (parentId)
            sqlite3_bind_int(stmt, 1, *parentId);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            SarnelAreaHolder row;
            row.idd = sqlite3_column_int(stmt, 0);
            row.areaType = type;
            row.areaName = columnText(stmt, 1);
            // Province rows get parent 0 because their query filters by no parent.
            row.areaParentId = parentId.value_or(0);
            row.areaZip = withZip ? columnText(stmt, 2) : QStringLiteral("");
            rows.append(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

ShopCar& ShopCar::defaultShopCar() {
    // Built on the first call; the constructor reads the archive then, and the database is not
    // opened until a look-up needs it.
    static ShopCar car(defaultAreaDbPath());
    return car;
}

QString ShopCar::defaultAreaDbPath() {
    const QString configured = AppConfig::instance().string(QLatin1String(AppConfig::kAreaDbPath));
    if (!configured.isEmpty())
        return configured;
    // Used only when the setting is empty.
    return QCoreApplication::applicationDirPath() + QLatin1String("/area.db");
}

QString ShopCar::archivePath() { return Paths::filePath(QStringLiteral("shopCar.dat")); }

ShopCar::ShopCar(const QString& areaDbPath) : m_path(areaDbPath) { loadArchiver(); }

// --- cart ---------------------------------------------------------------------------------

bool ShopCar::saveArchiver() {
    const QString file = archivePath();
    // A non-empty cart is written whole. An empty cart removes the file instead, and a file that
    // is already missing counts as success.
    if (!m_lines.isEmpty()) {
        QJsonArray lines;
        for (const ShopCarProduct& line : std::as_const(m_lines))
            lines.append(line.toRecord());
        return KeyedArchive::archiveRootObject({{kLinesKey, lines}}, file, kCartArchiveKind,
                                               kCartArchiveVersion);
    }
    m_lines.clear();
    if (!QFileInfo::exists(file))
        return true;
    return QFile::remove(file);
}

void ShopCar::loadArchiver() {
    m_lines.clear();
    const QString file = archivePath();
    if (!QFileInfo::exists(file))
        return;
    const QJsonObject fields =
        KeyedArchive::unarchiveObjectWithFile(file, kCartArchiveKind, kCartArchiveVersion);
    // An object without the lines key, including the empty one a failed read yields, leaves the
    // cart empty and the file in place.
    const QJsonValue lines = fields.value(kLinesKey);
    if (lines.isUndefined())
        return;
    // A value that is present but not an array counts as damage; toArray then gives an empty array
    // and the loop does not run.
    bool damaged = !lines.isArray();
    // The first record that is not an object, or that fromRecord refuses, stops the read; the
    // lines read before it are dropped too, so no partial cart survives.
    for (const QJsonValue& record : lines.toArray()) {
        const auto line = record.isObject() ? ShopCarProduct::fromRecord(record.toObject())
                                            : std::nullopt;
        if (!line) {
            damaged = true;
            break;
        }
        m_lines.append(*line);
    }
    if (damaged) {
        // Unreadable lines: start from an empty cart, whose archive is no file at all.
        m_lines.clear();
        QFile::remove(file);
    }
}

CartAddResult ShopCar::addProduct(const ShopCarProduct& line) {
    CartAddResult result;
    ShopCarProduct* same = nullptr;
    for (ShopCarProduct& existing : m_lines) {
        // A mismatch returns at once, before anything is changed or saved, with the supplier
        // checked ahead of the brand.
        if (existing.supplier_id != line.supplier_id)
            return {CartAddResult::OtherSupplier, QStringLiteral("购物车中不能添加不同供应商的商品")};
        if (existing.brand_id != line.brand_id)
            return {CartAddResult::OtherBrand, QStringLiteral("购物车中不能添加不同品牌的商品")};
        // Lines merge only when product, SKU and price text all match, so the same SKU at another
        // price becomes its own line.
        if (existing.product_id == line.product_id && existing.sku_id == line.sku_id &&
            existing.selling_price == line.selling_price) {
            same = &existing;
            break;
        }
    }
    if (same) {
        // Quantities are added as integers and stored back as text; for example, "2" plus "3"
        // gives "5".
        same->num = QString::number(qint64(ns::intValue(same->num)) + ns::intValue(line.num));
        result.outcome = CartAddResult::Merged;
    } else {
        m_lines.append(line);
        result.outcome = CartAddResult::Appended;
    }
    saveArchiver();
    return result;
}

void ShopCar::clearForSignOut() {
    m_lines.clear();
    saveArchiver();
}

std::optional<QString> ShopCar::badgeValue(const QList<ShopCarProduct>& lines) {
    if (lines.isEmpty())
        return std::nullopt;
    // The sum is kept in 64 bits; lines of "2" and "3" give the badge "5", and an empty cart gives
    // no badge at all.
    qint64 sum = 0;
    for (const ShopCarProduct& line : lines)
        sum += ns::intValue(line.num);
    return QString::number(sum);
}

// --- area database ------------------------------------------------------------------------

QList<SarnelAreaHolder> ShopCar::getShengList() const {
    // The types 2, 3 and 4 match the area_type filter of each statement and are stored in every
    // row read.
    return lookUp(m_path, kProvinceSql, 2, std::nullopt, false);
}

QList<SarnelAreaHolder> ShopCar::getShiList(int provinceId) const {
    return lookUp(m_path, kCitySql, 3, provinceId, false);
}

QList<SarnelAreaHolder> ShopCar::getQuList(int cityId) const {
    return lookUp(m_path, kDistrictSql, 4, cityId, true);
}

const QList<SarnelAreaHolder>& ShopCar::shengArray() const {
    // The first screen has no use for the provinces: the start does not open the database.
    if (!m_sheng)
        m_sheng = getShengList();
    return *m_sheng;
}

void ShopCar::jiance(const QString& text, const JianceBlock& block) {
    // Emptied first so lists from an earlier parse do not outlive a parse that never asks for
    // cities or districts.
    m_shi.clear();
    m_qu.clear();
    // Each callback stores the list it loads in m_shi or m_qu and returns it, so shiArray() and
    // quArray() show what this parse used.
    const ParsedAddress parsed = AddressParser::parse(
        text, shengArray(),
        [this](int id) { return m_shi = getShiList(id); },
        [this](int id) { return m_qu = getQuList(id); });
    // Without a block the text is still parsed and the lists are still updated.
    if (block)
        block(parsed.name, parsed.mobile, parsed.province, parsed.city, parsed.district,
              parsed.rest);
}
