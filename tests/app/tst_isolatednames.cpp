// A name from data joined with other text in one shown string turns nothing beside it: whatever
// direction characters it holds (an override, an embedding, an isolate left open, a stray end of
// one) and whatever script it is in, what follows it keeps its order and stands after it on the
// line the label draws. A line that begins in right-to-left text still reads right to left.
#include "account/ShopSettingViewController.h"
#include "core/AddStock.h"
#include "core/ContactHolder.h"
#include "core/Reason.h"
#include "core/ShopCarProduct.h"
#include "customers/Contacts.h"
#include "customers/CustomerRules.h"
#include "customers/GroupMangerTableViewController.h"
#include "customers/InviteForm.h"
#include "customers/RelationCells.h"
#include "finance/BankInfo.h"
#include "finance/SpapplyCashController.h"
#include "orders/DingdanDetailViewController.h"
#include "orders/ProductListView.h"
#include "orders/ProductView.h"
#include "orders/SporderDetail.h"
#include "orders/XiaDanScuessController.h"
#include "orders/XianShiController.h"
#include "platform/uikit/TextFitting.h"

#include <QApplication>
#include <QGlyphRun>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace {

const QString kMobile = QStringLiteral("13800117296");

QFont textFont() {
    QFont f = QApplication::font();
    f.setPixelSize(15);
    return f;
}

// Rich text as the label lays it out: its characters, non-breaking spaces kept.
QString plain(const QString& markup) {
    QTextDocument doc;
    doc.setHtml(markup);
    return doc.toRawText();
}

struct Join {
    const char* label;
    std::function<QString(const QString& name)> shown; // the text a label is given, as plain text
};

const QList<Join>& joins() {
    static const QList<Join> all{
        {"partner row", [](const QString& name) {
             ContactHolder partner;
             partner.name = name;
             partner.mobile = kMobile;
             return plain(WeiShangTableViewCell::titleText(partner));
         }},
        {"customer card", [](const QString& name) { return CustomerRules::cardLine(name, kMobile); }},
        {"member detail", [](const QString& name) {
             Contacts member;
             member.name = name;
             member.phoneNmu = kMobile;
             return CustomerRules::detailRow(member, CustomerRules::kCustomers, 2, 0).title;
         }},
        {"member with remark", [](const QString& name) {
             Contacts member;
             member.name = name;
             member.nick_name = QStringLiteral("老客户");
             return CustomerRules::nameLine(member);
         }},
        {"rename alert", [](const QString& name) { return GroupMangerTableViewController::renameMessage(name); }},
        {"spec sheet", [](const QString& name) {
             AddStock row;
             row.style1_value = name;
             return XianShiController::guigeText(row, QStringLiteral("零售价"));
         }},
        {"quick order caption", [](const QString& name) {
             ShopCarProduct line;
             line.size = name;
             line.num = QStringLiteral("2");
             return ProductView::captionText(line, textFont(), 10000);
         }},
        {"order product line", [](const QString& name) {
             return ProductListView::sizeText(name, QStringLiteral("2"), textFont(), 10000);
         }},
        {"invitation", [](const QString& name) {
             InviteForm form;
             form.chooseSupplier(Reason(QStringLiteral("7"), name));
             form.chooseLevel(Reason(QStringLiteral("1"), QStringLiteral("金牌")));
             return form.summary(textFont(), 10000);
         }},
        {"payout account", [](const QString& name) {
             BankInfo bank;
             bank.bank_type = QStringLiteral("1");
             bank.bank_name = name;
             bank.card_name = QStringLiteral("6222");
             return SpapplyCashController::accountText(bank);
         }},
        {"shop contact", [](const QString& name) {
             return ShopSettingViewController::contactText(
                 {{QStringLiteral("contactinfo_type"), name}, {QStringLiteral("contactinfo"), kMobile}});
         }},
        {"placed order address", [](const QString& name) {
             SporderDetail d;
             d.province = name;
             d.city = QStringLiteral("12号");
             return XiaDanScuessController::textsFor(d).order_address;
         }},
        {"order detail address", [](const QString& name) {
             SporderDetail d;
             d.province = name;
             d.city = QStringLiteral("12号");
             return DingdanDetailViewController::textsFor(d).order_address;
         }},
    };
    return all;
}

// Where character `i` is drawn on the line: the span of its glyphs' advances (empty for a format
// character, which draws nothing).
QRectF drawnAt(const QTextLine& line, int i) {
    QRectF at;
    for (const QGlyphRun& run : line.glyphRuns(i, 1))
        at |= run.boundingRect();
    return at;
}

// The characters of [from, to) in the order they stand on the line, left to right: their indexes
// from `from`, format characters left out.
QList<int> leftToRight(const QTextLine& line, int from, int to) {
    QList<std::pair<qreal, int>> at;
    for (int i = from; i < to; ++i)
        if (const QRectF r = drawnAt(line, i); r.width() > 0.5)
            at.append({r.center().x(), i - from});
    std::sort(at.begin(), at.end());
    QList<int> out;
    for (const auto& [x, i] : at)
        out.append(i);
    return out;
}

// The horizontal extent of the characters [from, to) that draw something.
std::pair<qreal, qreal> extent(const QTextLine& line, int from, int to) {
    qreal left = 1e9, right = -1e9;
    for (int i = from; i < to; ++i)
        if (const QRectF r = drawnAt(line, i); r.width() > 0.5) {
            left = std::min(left, r.left());
            right = std::max(right, r.right());
        }
    return {left, right};
}

qsizetype commonPrefix(const QString& a, const QString& b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a.at(n) == b.at(n))
        ++n;
    return n;
}

qsizetype commonSuffix(const QString& a, const QString& b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a.at(a.size() - 1 - n) == b.at(b.size() - 1 - n))
        ++n;
    return n;
}

} // namespace

class TestIsolatedNames : public QObject {
    Q_OBJECT
private slots:
    void tailKeepsItsPlace_data() {
        QTest::addColumn<int>("join");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rightToLeft"); // the line reads right to left
        const struct {
            const char* label;
            QString name;
            bool rightToLeft;
        } names[] = {
            {"right-to-left override", QStringLiteral("王\u202e小明abc"), false},
            {"right-to-left embedding", QStringLiteral("王\u202b小明abc"), false},
            {"isolate left open", QStringLiteral("王\u2067小明"), false},
            {"stray isolate end", QStringLiteral("王\u2069\u202e小明abc"), false},
            {"Hebrew after a Chinese letter", QStringLiteral("王דוד"), false},
            {"Hebrew", QStringLiteral("דוד כהן"), true},
        };
        for (int j = 0; j < joins().size(); ++j)
            for (const auto& n : names) {
                // A line that begins with the name reads in the name's direction; one that begins
                // with the app's own text reads left to right.
                const bool nameFirst = commonPrefix(joins()[j].shown(n.name), joins()[j].shown(QStringLiteral("§"))) <= 1;
                QTest::addRow("%s, %s", joins()[j].label, n.label) << j << n.name << (n.rightToLeft && nameFirst);
            }
    }

    // Laid out as the label lays out a line, what follows the name reads as it would alone, in
    // the line's direction, and stands wholly after the name: to its right in a line that reads
    // left to right, to its left in one that reads right to left.
    void tailKeepsItsPlace() {
        QFETCH(int, join);
        QFETCH(QString, name);
        QFETCH(bool, rightToLeft);
        const QString shown = joins()[join].shown(name);
        const QString probe = joins()[join].shown(QStringLiteral("§"));
        const int nameFrom = int(commonPrefix(shown, probe));
        const int tailFrom = int(shown.size() - commonSuffix(shown, probe));
        QVERIFY2(tailFrom > nameFrom && tailFrom < shown.size(), qPrintable(shown));

        const TextFitting::OneLine line(shown, {}, textFont());
        QTextLayout alone(shown.mid(tailFrom), textFont());
        QTextOption option;
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        alone.setTextOption(option);
        alone.beginLayout();
        const QTextLine aloneLine = alone.createLine();
        alone.endLayout();
        QCOMPARE(leftToRight(line.line, tailFrom, int(shown.size())),
                 leftToRight(aloneLine, 0, int(shown.size()) - tailFrom));

        const auto [nameLeft, nameRight] = extent(line.line, nameFrom, tailFrom);
        const auto [tailLeft, tailRight] = extent(line.line, tailFrom, int(shown.size()));
        if (rightToLeft)
            QVERIFY2(tailRight <= nameLeft + 0.5, qPrintable(QStringLiteral("tail ends at %1, name starts at %2").arg(tailRight).arg(nameLeft)));
        else
            QVERIFY2(tailLeft >= nameRight - 0.5, qPrintable(QStringLiteral("tail starts at %1, name ends at %2").arg(tailLeft).arg(nameRight)));
    }

};

QTEST_MAIN(TestIsolatedNames)
#include "tst_isolatednames.moc"
