#include "core/AddressParser.h"

namespace AddressParser {

namespace {

const QStringList kMunicipalities = {QStringLiteral("北京"), QStringLiteral("天津"),
                                     QStringLiteral("上海"), QStringLiteral("重庆")};

struct Match {
    int row = -1;
    bool full = false;
    qsizetype pos = 0;
    qsizetype length = 0;

    qsizetype end() const { return pos + length; }
    // Full name first, then earliest, then longest; the earlier row keeps a tie.
    bool betterThan(const Match& o) const {
        if (o.row < 0)
            return true;
        if (full != o.full)
            return full;
        if (pos != o.pos)
            return pos < o.pos;
        return length > o.length;
    }
};

// The best way a row's name occurs in text: its full name, else its longest prefix of at
// least two characters, each at its first occurrence.
std::optional<Match> matchName(const QString& name, const QString& text) {
    if (name.isEmpty())
        return std::nullopt;
    const qsizetype full = text.indexOf(name);
    if (full >= 0)
        return Match{-1, true, full, name.size()};
    for (qsizetype len = name.size() - 1; len >= 2; --len) {
        const qsizetype pos = text.indexOf(QStringView(name).left(len));
        if (pos >= 0)
            return Match{-1, false, pos, len};
    }
    return std::nullopt;
}

std::optional<Match> bestRow(const QList<SarnelAreaHolder>& rows, const QString& text) {
    Match best;
    for (int i = 0; i < rows.size(); ++i) {
        auto m = matchName(rows.at(i).areaName, text);
        if (!m)
            continue;
        m->row = i;
        if (m->betterThan(best))
            best = *m;
    }
    if (best.row < 0)
        return std::nullopt;
    return best;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// What a paste puts between its parts: commas and any white space (line breaks, tabs, the
// full-width space).
bool isSeparator(QChar c) { return c == QLatin1Char(',') || c == QChar(0xFF0C) || c.isSpace(); }

// Where the mobile number starts and where the name before it ends. The number is the first
// run of eleven digits; a "+86" directly before it (or joined to it) is the country code,
// neither number nor name.
struct MobileAt {
    qsizetype start = -1;
    qsizetype nameEnd = -1;
};

MobileAt findMobile(const QString& text) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        run = isAsciiDigit(text.at(i)) ? run + 1 : 0;
        if (run < 11)
            continue;
        const qsizetype start = i - 10;
        qsizetype runEnd = i + 1;
        while (runEnd < text.size() && isAsciiDigit(text.at(runEnd)))
            ++runEnd;
        const QStringView before = QStringView(text).left(start);
        if (before.endsWith(QLatin1Char('+')) && QStringView(text).mid(start).startsWith(u"86") &&
            runEnd - start >= 13)
            return {start + 2, start - 1};
        qsizetype codeEnd = start;
        if (before.endsWith(QLatin1Char(' ')) || before.endsWith(QLatin1Char('-')))
            --codeEnd;
        if (before.left(codeEnd).endsWith(u"+86"))
            return {start, codeEnd - 3};
        return {start, start};
    }
    return {};
}

} // namespace

ParsedAddress parse(const QString& text, const QList<SarnelAreaHolder>& provinces,
                    const Lookup& cities, const Lookup& districts) {
    ParsedAddress out;

    qsizetype mobileEnd = -1;
    if (const MobileAt at = findMobile(text); at.start >= 0) {
        out.mobile = text.mid(at.start, 11);
        QString name = text.left(at.nameEnd);
        name.removeIf(isSeparator);
        out.name = name.isNull() ? QStringLiteral("") : name;
        mobileEnd = at.start + 11;
    }

    // After the number first, so a consignee named like a province ("李吉林") stays out of it;
    // an address written before the name or the number is then looked for in the whole text.
    QString provinceText = mobileEnd >= 0 ? text.mid(mobileEnd) : text;
    auto province = bestRow(provinces, provinceText);
    if (!province && mobileEnd >= 0) {
        provinceText = text;
        province = bestRow(provinces, provinceText);
    }
    if (!province) {
        out.rest = text;
        return out;
    }
    const SarnelAreaHolder& p = provinces.at(province->row);
    out.province = p.areaName;
    // A municipality's one city carries the municipality's own name: search from the start.
    const bool municipality = province->full && kMunicipalities.contains(p.areaName);
    const QString cityText = municipality ? provinceText : provinceText.mid(province->end());

    const QList<SarnelAreaHolder> cityRows = cities ? cities(p.idd) : QList<SarnelAreaHolder>();
    const auto city = bestRow(cityRows, cityText);
    if (!city) {
        out.rest = cityText;
        return out;
    }
    const SarnelAreaHolder& c = cityRows.at(city->row);
    out.city = c.areaName;
    const QString districtText = cityText.mid(city->end());

    const QList<SarnelAreaHolder> districtRows =
        districts ? districts(c.idd) : QList<SarnelAreaHolder>();
    // A city without districts has one row named as the city: that is the district, and all
    // the text after the city is street (its name's prefix may well begin a street name).
    if (districtRows.size() == 1 && districtRows.first().areaName == c.areaName) {
        out.district = c.areaName;
        out.rest = districtText;
        return out;
    }
    const auto district = bestRow(districtRows, districtText);
    if (!district) {
        out.rest = districtText;
        return out;
    }
    out.district = districtRows.at(district->row).areaName;
    out.rest = districtText.mid(district->end());
    return out;
}

} // namespace AddressParser

