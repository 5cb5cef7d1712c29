#pragma once
// Splits a pasted text into consignee name, mobile number, province, city, district and the
// rest of the address, against the area rows it is given.
//
// The mobile number is the first run of eleven ASCII digits (a longer run gives its first
// eleven); the name is the text before it without ",", "，" and any white space (line breaks,
// tabs, the full-width space). A "+86" directly before the number (or with one space or dash
// between) is the country code: the number is the eleven digits after it, and the name ends
// before it. Both are nullopt when there is no run of eleven digits. At each level a
// row whose full name occurs beats a row of which only a prefix (down to two characters)
// occurs, and among equals the match earliest in the text wins, then the longer match, then
// the row listed first. The province is looked for after the mobile number first, so a name
// like "李吉林" is not read as a province, and in the whole text when none is found there.
// A city without districts (its one district row carries the city's name) has that row as
// its district and all the text after the city as the street.
#include "core/SarnelAreaHolder.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct ParsedAddress {
    std::optional<QString> name;
    std::optional<QString> mobile;
    QString province;
    QString city;
    QString district;
    QString rest;
};

namespace AddressParser {

using Lookup = std::function<QList<SarnelAreaHolder>(int parentId)>;

// cities/districts are asked at most once each, for the matched province and city.
ParsedAddress parse(const QString& text, const QList<SarnelAreaHolder>& provinces,
                    const Lookup& cities, const Lookup& districts);

} // namespace AddressParser
