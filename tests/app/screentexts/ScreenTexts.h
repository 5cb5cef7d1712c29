#pragma once
// The screens the text check walks: each row brings one screen up in a phone window, every
// field it shows filled with a long text, and hands it to the check (tst_screentexts), which
// finds any text cut through, reaching past the window's edge or drawn over another. A new
// screen joins the check by a row in its area's file.
#include "account/ScreenHost.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ScreenTexts {

// The long texts of one kind that a row fills its screen with.
struct Texts {
    QString kind;    // "chinese", "latin", "mixed", "kana"
    QString name;    // a person's, shop's or goods' name: 30 characters or so
    QString word;    // a short value that still does not fit: a level, a spec value
    QString remark;  // a remark, description or message: 120 characters or so
    QString address; // 120 characters
    QString phone;   // 30 digits
    QString url;     // a long address
    QString bank;    // a bank's name

    // Every text above but the kind's name: what a screen is filled with.
    QStringList all() const { return {name, word, remark, address, phone, url, bank}; }
};
// The kinds: Chinese, one unbroken Latin word, the two mixed, and kana with full-width letters
// and digits.
const QList<Texts>& kinds();

struct Stage {
    TestEnv& env;
    ScreenHost& host;
    const Texts& texts;
};

struct Row {
    QString name;
    // Brings the screen up, filled, and waits until it shows what it was given. False, with
    // the reason said by QWARN or the like, when it could not.
    std::function<bool(Stage&)> open;
};

// The rows of each area, in tests/app/screentexts/<Area>Rows.cpp.
QList<Row> accountRows();
QList<Row> goodsRows();
QList<Row> relationRows();
QList<Row> orderRows();
QList<Row> moneyRows();

// The states an order is listed in, each with the kind of its goods ("1" the seller's own, which
// the seller ships; "2" a supplier's), so that every set of buttons a row can show is met.
// Two to a screenful: a list shows two orders whole.
struct OrderState {
    QString state;
    QString type;
};
QList<QList<OrderState>> orderStatesTwoByTwo();
// The row name of a screenful of order states: "<screen>, 待付款 待采购".
QString orderRowName(const QString& screen, const QList<OrderState>& states);

// Helpers the rows share.
// Pushes the scene on the host's first tab and waits for the requests it sends on appearing
// to be answered and the screen to settle.
ViewController* push(Stage& stage, const QString& scene, const QVariantMap& values = {});
// Waits until no request is queued and events are handled.
bool settle();

} // namespace ScreenTexts
