// The customer screens' pure rules: the group table's path mapping, the two member builders,
// the search key, the member row's texts and badge, the import ids, the member detail's layout,
// the edit requests and what a member's order row buttons do.
#include "customers/ContatcsTableViewCell.h"
#include "customers/CustomerRules.h"
#include "customers/FolmarkState.h"
#include "customers/RelationCells.h"
#include "customers/RemarkNameLabel.h"
#include "platform/foundation/AppConfig.h"
#include "platform/uikit/Label.h"
#include "support/MarkupText.h"
#include "support/TestEnv.h"
#include "support/ReadText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextDocument>
#include <cmath>

namespace {

using Entry = FolmarkState::Entry;
using Action = SporderActions::Action;

// Text that is not valid JSON, or not an object, gives an empty object here, because
// QJsonDocument::fromJson then yields a document without an object.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// Builds one member record that reads its level from "discount_tpl_level", the same key setData
// uses in buildersReadTheirOwnListAndLevel.
ContactsPtr member(const QJsonObject& o) {
    return Contacts::fromMember(o, QStringLiteral("discount_tpl_level"));
}

// The one-character ellipsis "…" (U+2026) that every cut text below must end with.
const QChar kEllipsis(0x2026);

} // namespace

// Tests the customer screens' rules, one function per rule. Most rows feed JSON-shaped members and
// compare texts, index paths or request maps; the label tests also lay out real widgets and read
// back what is drawn.
class TestCustomerRules : public QObject {
    Q_OBJECT
private slots:
    // ---- the group table --------------------------------------------------------------------
    void displayToModel_data() {
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("subRow");
        // Rows 0 and 2 open with 3 and 2 sub-rows; row 1 closed.
        QTest::newRow("first row") << 0 << 0 << 0;
        // Sub-rows are numbered from 1, and subRow 0 stands for the row itself: row 0 takes
        // display 0, and its sub-rows 1 to 3 take displays 1 to 3.
        QTest::newRow("its third sub-row") << 3 << 0 << 3;
        // Row 1 is closed, so its 4 sub-rows take no display rows and it sits alone at display 4.
        QTest::newRow("display 4: the closed row") << 4 << 1 << 0;
        QTest::newRow("display 5: row 2 itself") << 5 << 2 << 0;
        QTest::newRow("display 6: row 2, sub-row 1") << 6 << 2 << 1;
        QTest::newRow("display 7: row 2, sub-row 2") << 7 << 2 << 2;
        // Displays run from 0 to 7 here; 8 lies past row 2's last sub-row and maps to row -1.
        QTest::newRow("beyond the last") << 8 << -1 << 0;
    }
    void displayToModel() {
        QFETCH(int, display);
        QFETCH(int, row);
        QFETCH(int, subRow);
        FolmarkState state;
        // Each Entry is an open flag and a sub-row count; only open rows add their sub-rows to the
        // display.
        state.setSection(0, {Entry{true, 3}, Entry{false, 4}, Entry{true, 2}});
        const FolmarkIndexPath m = state.correspondingIndexPathForRowAtIndexPath({0, display});
        QCOMPARE(m.row, row);
        QCOMPARE(m.subRow, subRow);
        // 3 + 2 open sub-rows make 5; row 1's 4 are not counted while it is closed.
        QCOMPARE(state.numberOfExpandedSubrowsInSection(0), 5);
        // The reverse mapping: row 2 starts at display 5, after row 0, its 3 sub-rows and row 1.
        QCOMPARE(state.displayIndexPath(0, 2), (IndexPath{0, 5}));
    }

    void collapseAllDeletesTheOpenSubRows() {
        FolmarkState state;
        state.setSection(0, {Entry{true, 3}, Entry{false, 4}, Entry{true, 2}});
        // Every open row is closed in one call, and the returned paths use display numbering from
        // before the collapse.
        const FolmarkState::Collapse c = state.collapseCurrentlyExpandedIndexPaths();
        // closedRows are the open rows themselves and deletedRows their sub-rows: displays 1 to 3
        // under row 0 and 6 to 7 under row 2.
        QCOMPARE(c.closedRows, (QList<IndexPath>{{0, 0}, {0, 5}}));
        QCOMPARE(c.deletedRows, (QList<IndexPath>{{0, 1}, {0, 2}, {0, 3}, {0, 6}, {0, 7}}));
        QCOMPARE(state.numberOfExpandedSubrowsInSection(0), 0);
        // Nothing open: nothing to delete, nothing closed.
        const FolmarkState::Collapse again = state.collapseCurrentlyExpandedIndexPaths();
        QVERIFY(again.deletedRows.isEmpty() && again.closedRows.isEmpty());
    }

    void rowOpenedWithNoSubRowsShowsThemAfterARebuild() {
        FolmarkState state;
        state.setSection(0, {Entry{false, 0}, Entry{false, 0}});
        // Row 1 is opened while its count is 0, so it is marked open yet adds no display rows.
        state.setExpanded(true, {0, 1, 0});
        QVERIFY(state.isExpanded({0, 1, 0}));
        QCOMPARE(state.numberOfExpandedSubrowsInSection(0), 0);
        // The rebuild asks the delegate again: 4 members now, and the row stays open.
        state.clear();
        // After clear, the section is set again with row 1 open and 4 sub-rows: row 0 is display
        // 0, row 1 is display 1 and its sub-rows are displays 2 to 5, so display 5 maps to sub-row
        // 4.
        state.setSection(0, {Entry{false, 0}, Entry{true, 4}});
        QCOMPARE(state.numberOfExpandedSubrowsInSection(0), 4);
        QCOMPARE(state.correspondingIndexPathForRowAtIndexPath({0, 5}), (FolmarkIndexPath{0, 1, 4}));
    }

    // ---- the record ---------------------------------------------------------------------------
    void buildersReadTheirOwnListAndLevel() {
        TestEnv env;
        // The base ends in "/" and the photo starts with "/", yet the address has a single slash
        // between them.
        env.setConfig(AppConfig::kAttachmentsBase, "http://img.test/scm/attached/");
        const QJsonObject m = parse(R"({"member_id":"17","member_name":"王芳","phone":"13700000001",
            "level":"3","discount_tpl_level":"5","nick_name":null,"photo":"/head.png","member_status":"冻结"})");
        // setData reads data.member_info_list and takes the level from discount_tpl_level;
        // setData1 reads data as a plain array and takes the level from level. Hence "5" against
        // "3" for the same member.
        const QList<ContactsPtr> a = Contacts::setData({{"data", QJsonObject{{"member_info_list", QJsonArray{m, m}}}}});
        const QList<ContactsPtr> b = Contacts::setData1({{"data", QJsonArray{m}}});
        QCOMPARE(a.size(), 2);
        QCOMPARE(b.size(), 1);
        QCOMPARE(a[0]->discount_tpl_level.toString(), QString("5"));
        QCOMPARE(b[0]->discount_tpl_level.toString(), QString("3"));
        QCOMPARE(a[0]->name.toString(), QString("王芳"));
        QCOMPARE(a[0]->phoneNmu.toString(), QString("13700000001"));
        QCOMPARE(a[0]->status.toString(), QString("冻结"));
        QCOMPARE(a[0]->photo.toString(), QString("http://img.test/scm/attached/head.png"));
        // A null nick_name stays null rather than becoming text.
        QVERIFY(a[0]->nick_name.isNull());
        // Fields absent from the reply start empty: no group id and both flags off.
        QVERIFY(a[0]->groupId.isUndefined() && !a[0]->isSelect && !a[0]->isExpand);
        QVERIFY(a[0] != a[1]); // every element its own record
    }

    void buildersGiveNothingForAMissingList_data() {
        QTest::addColumn<QByteArray>("reply");
        // Each reply lacks a usable list in some way, and both builders must return an empty list.
        QTest::newRow("no data") << QByteArray(R"({"error":0})");
        QTest::newRow("data without the list") << QByteArray(R"({"error":0,"data":{"total_num":"3"}})");
        QTest::newRow("empty list") << QByteArray(R"({"error":0,"data":{"member_info_list":[]}})");
        QTest::newRow("data not an array") << QByteArray(R"({"error":0,"data":"x"})");
    }
    void buildersGiveNothingForAMissingList() {
        QFETCH(QByteArray, reply);
        const QJsonObject r = QJsonDocument::fromJson(reply).object();
        QVERIFY(Contacts::setData(r).isEmpty());
        QVERIFY(Contacts::setData1(r).isEmpty());
    }

    void photoOutsideTheAttachmentsGivesNoAddress_data() {
        QTest::addColumn<QJsonValue>("photo");
        QTest::addColumn<QString>("address");
        // Here the base has no trailing "/", yet "a/b.png" is joined to it with one.
        QTest::newRow("plain") << QJsonValue("a/b.png") << "http://img.test/scm/attached/a/b.png";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        // A path that climbs out with ".." gives no address at all, and so does a full address on
        // another host; missing and null photos also give "".
        QTest::newRow("dot-dot") << QJsonValue("../secret.png") << "";
        QTest::newRow("another site") << QJsonValue("http://evil.test/x.png") << "";
    }
    void photoOutsideTheAttachmentsGivesNoAddress() {
        QFETCH(QJsonValue, photo);
        QFETCH(QString, address);
        TestEnv env;
        env.setConfig(AppConfig::kAttachmentsBase, "http://img.test/scm/attached");
        QJsonObject m{{"member_id", "1"}};
        // The "missing" row leaves the photo key out entirely, which is not the same as sending
        // null.
        if (!photo.isUndefined())
            m.insert("photo", photo);
        QCOMPARE(Contacts::shown(member(m)->photo), address);
    }

    // ---- search, row, import ------------------------------------------------------------------
    void searchKey_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // Only text made entirely of digits searches by phone, and so does an empty box; a single
        // letter among the digits switches to member_name.
        QTest::newRow("digits") << "138" << "phone";
        QTest::newRow("digits and a letter") << "138a" << "member_name";
        QTest::newRow("name") << "王" << "member_name";
        QTest::newRow("cleared") << "" << "phone";
    }
    void searchKey() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(CustomerRules::searchKey(text), key);
    }

    // A name and remark too long for the label end in "…" at a glyph's edge, in the colour of
    // the part it cuts: the name stays black, the remark grey.
    void nameFitsItsWidth_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("cut"); // "", "name" or "remark"
        // Long enough to overflow the label on its own.
        const QString longName = QStringLiteral("欧阳诸葛上官司马东方西门南宫令狐长孙");
        QTest::newRow("fits") << "王芳" << "小王" << "";
        QTest::newRow("fits, no remark") << "王芳" << "备注空" << "";
        QTest::newRow("cut in the name") << longName << "小王" << "name";
        QTest::newRow("cut in the name, no remark") << longName << "备注空" << "name";
        QTest::newRow("cut in the remark") << "王芳" << "这是一位非常重要的老客户需要特别关照" << "remark";
    }
    void nameFitsItsWidth() {
        QFETCH(QString, name);
        QFETCH(QString, remark);
        QFETCH(QString, cut);
        const ContactsPtr m = member({{"member_name", name}, {"nick_name", remark}});
        RemarkNameLabel label(nullptr, 15);
        // 150 by 22 pixels: a two-character name with a short remark fits, the long texts do not.
        label.resize(150, 22);
        label.setMember(*m);
        // whole is the untruncated line; shown and its rect are what the label draws after
        // fitting.
        const QString whole = CustomerRules::nameLine(*m);
        const QString shown = label.shownText();
        const QRect drawn = label.shownTextRect();
        // The drawn text must start at or after x 0 and end before the label's right edge.
        QVERIFY(drawn.left() >= 0 && drawn.right() < label.width());
        if (cut.isEmpty()) {
            QCOMPARE(shown, whole);
            return;
        }
        // Cutting keeps a prefix: with the final "…" removed, the shown text must be how the whole
        // line starts.
        QVERIFY2(shown.endsWith(kEllipsis) && shown.size() > 1 && whole.startsWith(shown.chopped(1)), qPrintable(shown));
        // The cut lies in the name exactly when fewer characters than the name's own remain before
        // "…". For "王芳", a cut in the remark leaves at least those two characters and "(" before
        // it.
        QCOMPARE(shown.size() - 1 < name.size(), cut == "name");
        // The darkest pixel of the first glyph and of the "…": black text has some near 0, the
        // grey remark (#aaaaaa) none below its grey.
        QImage shot(label.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        label.render(&shot);
        // darkest scans the whole height between two x positions, clamped to the image, and
        // returns the lowest grey value found, or 255 if there is only white.
        const auto darkest = [&shot](int from, int to) {
            int least = 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = std::max(0, from); x <= std::min(to, shot.width() - 1); ++x)
                    least = std::min(least, qGray(shot.pixel(x, y)));
            return least;
        };
        // The ellipsis width is rounded up so the scanned strip covers it whole. The first scan
        // spans half a font height from the text's left edge, which reaches into the first glyph's
        // strokes.
        const int ellipsis = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(kEllipsis)));
        const int em = QFontMetrics(label.font()).height();
        // The first glyph belongs to the name in every cut row, so it must have pixels darker than
        // 80.
        QVERIFY(darkest(drawn.left(), drawn.left() + em / 2) < 80);
        const int dots = darkest(drawn.right() - ellipsis + 1, drawn.right());
        if (cut == "name")
            QVERIFY2(dots < 80, qPrintable(QString::number(dots)));
        else
            QVERIFY2(dots >= 0xaa - 8 && dots < 230, qPrintable(QString::number(dots)));
    }

    // A long name ends in "…" before the level badge, which keeps its place after the name.
    void memberRowNameStopsBeforeTheBadge_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "王芳" << false;
        QTest::newRow("long") << "欧阳诸葛上官司马东方西门南宫令狐长孙慕容宇文皇甫尉迟" << true;
    }
    void memberRowNameStopsBeforeTheBadge() {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        const ContactsPtr m = member({{"member_name", name}, {"nick_name", "小王"}, {"member_status", "已审核"},
                                     {"discount_tpl_level", "金牌"}});
        ContatcsTableViewCell cell;
        // The cell is 375 wide at its row height. The short name fits with its remark as "王芳(小王)";
        // the long one is cut.
        cell.resize(375, ContatcsTableViewCell::kRowHeight);
        cell.setDatasource(*m, "1");
        const QString shown = ReadText::of(cell.name->shownText());
        QCOMPARE(shown.endsWith(kEllipsis), cut);
        QCOMPARE(shown == name + "(小王)", !cut);
        QVERIFY(cell.name->shownTextRect().right() < cell.name->width());
        // From left to right come the name, the level badge and the trade count, with no overlap.
        QVERIFY(cell.name->geometry().right() < cell.level->geometry().left());
        QVERIFY(cell.level->geometry().right() < cell.comeOrder->geometry().left());
    }

    // The level badge shrinks its text to fit its width; a text too long even at the smallest
    // size ends in "…".
    void levelBadgeShrinksToFit_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "金牌" << false << false;
        // "金牌" fits at the normal size and "钻石级合伙人" fits only when smaller; the two longer texts
        // are both smaller and still cut.
        QTest::newRow("shrinks") << "钻石级合伙人" << true << false;
        QTest::newRow("long") << "至尊钻石合伙人" << true << true;
        QTest::newRow("too long") << "至尊钻石级别高级合伙人代理商特约经销" << true << true;
    }
    void levelBadgeShrinksToFit() {
        QFETCH(QString, level);
        QFETCH(bool, shrunk);
        QFETCH(bool, cut);
        const ContactsPtr m = member({{"member_name", "王芳"}, {"member_status", "已审核"}, {"discount_tpl_level", level}});
        ContatcsTableViewCell cell;
        cell.resize(375, ContatcsTableViewCell::kRowHeight);
        cell.setDatasource(*m, "1");
        // cell.level must be a Label, which offers the fitted font and the shown lines; the test
        // stops here if it is not.
        auto* badge = qobject_cast<Label*>(cell.level);
        QVERIFY(badge);
        // The text stays the full level; shrinking and cutting change only what is drawn.
        QCOMPARE(badge->text(), level);
        const QFont fitted = badge->fittedFont();
        // Shrunk means the fitted font's pixel size is below that of the badge's own font.
        QCOMPARE(QFontInfo(fitted).pixelSize() < QFontInfo(badge->font()).pixelSize(), shrunk);
        const QStringList lines = badge->shownLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().endsWith(kEllipsis), cut);
        // The shown line, measured in the fitted font, fits within the badge's content width.
        QVERIFY(QFontMetricsF(fitted).horizontalAdvance(lines.first()) <= badge->contentsRect().width());
    }

    void memberCell_data() {
        QTest::addColumn<QString>("contype");
        QTest::addColumn<QJsonValue>("remark");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("remarkShown");
        // For contype "1" the badge shows the discount level: pink #ff2968 when approved, grey
        // #a0a0a4 when frozen or not yet reviewed.
        QTest::newRow("approved distributor, remark") << "1" << QJsonValue("小王") << "已审核" << "金牌" << "#ff2968" << true;
        QTest::newRow("frozen distributor: grey") << "1" << QJsonValue("备注空") << "冻结" << "金牌" << "#a0a0a4" << false;
        QTest::newRow("unreviewed distributor: grey") << "1" << QJsonValue("") << "未审核" << "金牌" << "#a0a0a4" << false;
        // For contype "2" the badge reads "普通" in blue #007aff, whatever the status.
        QTest::newRow("customer: always 普通") << "2" << QJsonValue(QJsonValue::Null) << "冻结" << "普通" << "#007aff" << false;
    }
    void memberCell() {
        QFETCH(QString, contype);
        QFETCH(QJsonValue, remark);
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QFETCH(QString, colour);
        QFETCH(bool, remarkShown);
        const ContactsPtr m = member({{"member_name", "王芳"}, {"nick_name", remark}, {"member_status", status},
                                     {"discount_tpl_level", "金牌"}, {"trade_num", "4"}, {"phone", "13700000001"}});
        ContatcsTableViewCell cell;
        cell.setDatasource(*m, contype);
        QCOMPARE(cell.level->text(), badge);
        QVERIFY(cell.level->styleSheet().contains(colour));
        // For the null remark toString gives "", so this checks whether any ")" appears in the
        // name at all.
        QCOMPARE(ReadText::of(cell.name->text()).contains(remark.toString() + ")"), remarkShown);
        QVERIFY(cell.name->text().contains("王芳"));
        // The trade count is shown as "来往x" followed by trade_num.
        QCOMPARE(cell.comeOrder->text(), QString("来往x4"));
        QCOMPARE(cell.phone->text(), QString("13700000001"));
        // An unknown type leaves the badge as it was.
        cell.setDatasource(*m, "3");
        QCOMPARE(cell.level->text(), badge);
    }

    // The member's and the partner's names and remarks are drawn in rich-text labels: a name
    // or remark that looks like markup shows as it stands.
    void richNameLabelsShowMarkupAsText_data() { markup.addRows(); }
    // Each markup-looking text from MarkupText is used at once as the name, the remark, the
    // partner's name and the mobile.
    void richNameLabelsShowMarkupAsText() {
        QFETCH(QString, text);
        const ContactsPtr m = member({{"member_name", text}, {"nick_name", text}, {"member_status", "已审核"}});
        ContatcsTableViewCell memberRow;
        // WA_DontShowOnScreen lets show() lay the cell out without a visible window.
        memberRow.setAttribute(Qt::WA_DontShowOnScreen);
        memberRow.show(); // its name is fitted to the label's width as it changes
        memberRow.setDatasource(*m, "1");
        ContactHolder partner;
        partner.name = text;
        partner.mobile = text;
        WeiShangTableViewCell partnerRow;
        partnerRow.setDataWith(partner);
        // The expected plain texts: the member row shows name(remark), and the partner row shows
        // the name, three spaces and the mobile.
        const QList<std::pair<QLabel*, QString>> shown{{memberRow.name, text + "(" + text + ")"},
                                                      {partnerRow.title, text + "   " + text}};
        for (const auto& [label, expected] : shown) {
            // Both labels take their text as rich text, so the label holds HTML, which is read
            // back through a QTextDocument below.
            QCOMPARE(label->textFormat(), Qt::RichText);
            // Wide enough for the whole text: a name ends in "…" in a narrower one.
            label->resize(std::max(400, label->fontMetrics().horizontalAdvance(expected) + 20), 40);
            QTextDocument drawn;
            // Parsing the label's HTML and taking its plain text gives what is displayed, which
            // must equal the raw input texts.
            drawn.setHtml(label->text());
            QCOMPARE(ReadText::of(drawn.toPlainText()), expected);
            QCOMPARE(MarkupText::redPixels(label), 0);
        }
    }

    void importIds_data() {
        QTest::addColumn<QList<int>>("ticked"); // indexes into 17, 5, 9
        QTest::addColumn<QString>("ids");
        QTest::newRow("one") << QList<int>{0} << "17";
        // Ticked in the order 2, 0, 1, the ids still come out in list order, joined with ";".
        QTest::newRow("three in list order") << QList<int>{2, 0, 1} << "17;5;9";
        // Nothing ticked gives an empty text.
        QTest::newRow("none") << QList<int>{} << "";
    }
    void importIds() {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, ids);
        QList<ContactsPtr> list;
        for (const char* id : {"17", "5", "9"})
            list.append(member({{"member_id", id}}));
        for (int i : ticked)
            list[i]->isSelect = true;
        QCOMPARE(CustomerRules::importIds(list), ids);
    }

    void groupCount_data() {
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expandable"); // -1 unknown
        // A missing count shows nothing and has no expandable answer, written as -1 here.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "" << -1;
        // Zero shows "0" but cannot be opened; 5 given as text and 7 given as a number both can.
        QTest::newRow("zero") << QJsonValue("0") << "0" << 0;
        QTest::newRow("five") << QJsonValue("5") << "5" << 1;
        QTest::newRow("a number") << QJsonValue(7) << "7" << 1;
    }
    void groupCount() {
        QFETCH(QJsonValue, number);
        QFETCH(QString, text);
        QFETCH(int, expandable);
        QCOMPARE(CustomerRules::countText(number), text);
        const auto e = CustomerRules::countExpandable(number);
        QCOMPARE(e.has_value() ? int(*e) : -1, expandable);
    }

    // ---- the member detail --------------------------------------------------------------------
    void detailLayout_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("section1"); // title=value of rows 0, 1 and the prototype of 2
        QTest::addColumn<int>("section3Rows");
        // Partner rows (type "1") show the level and status as sent and use prototype "info456";
        // approved partners get a second row in section 3.
        QTest::newRow("approved partner") << "1" << "已审核" << QStringList{"微商等级=银牌", "微商状态=已审核", "info456"} << 2;
        QTest::newRow("frozen partner: no sales row") << "1" << "冻结" << QStringList{"微商等级=银牌", "微商状态=冻结", "info456"} << 1;
        // A customer (type "2") reads "普通客户" and "正常" whatever the stored level and status, and
        // uses "info345".
        QTest::newRow("customer reads 普通客户 and 正常") << "2" << "冻结" << QStringList{"客户级别=普通客户", "客户状态=正常", "info345"} << 1;
    }
    void detailLayout() {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QStringList, section1);
        QFETCH(int, section3Rows);
        const ContactsPtr m = member({{"member_name", "李娜"}, {"phone", "13900000000"}, {"member_status", status},
                                     {"discount_tpl_level", "银牌"}, {"province", "广东省"}, {"city", "深圳市"},
                                     {"district", "南山区"}, {"street", "科技园"}, {"trade_num", "3"}});
        // Sections 0 to 2 hold 1, 3 and 1 rows in every case here.
        QCOMPARE(CustomerRules::detailRowCount(*m, type, 0), 1);
        QCOMPARE(CustomerRules::detailRowCount(*m, type, 1), 3);
        QCOMPARE(CustomerRules::detailRowCount(*m, type, 2), 1);
        QCOMPARE(CustomerRules::detailRowCount(*m, type, 3), section3Rows);
        for (int row = 0; row < 2; ++row) {
            const auto r = CustomerRules::detailRow(*m, type, 1, row);
            QCOMPARE(r.title + "=" + r.value, section1[row]);
        }
        QCOMPARE(CustomerRules::detailRow(*m, type, 1, 2).prototype, section1[2]);
        const auto address = CustomerRules::detailRow(*m, type, 2, 0);
        // The address row's title is the name, three spaces and the phone; its value joins
        // province, city, district and street with no separator.
        QCOMPARE(ReadText::of(address.title), QString("李娜   13900000000"));
        QCOMPARE(ReadText::of(address.value), QString("广东省深圳市南山区科技园"));
        // Section 3's first row shows the trade count as "x" followed by trade_num.
        QCOMPARE(CustomerRules::detailRow(*m, type, 3, 0).value, QString("x3"));
    }

    void groupButtonOnlyForARealGroup_data() {
        QTest::addColumn<QJsonValue>("groupId");
        QTest::addColumn<bool>("has");
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << false;
        // "0" is the all-customers group, which gets no group button, the same as having no group
        // id.
        QTest::newRow("all customers") << QJsonValue("0") << false;
        QTest::newRow("a group") << QJsonValue("4") << true;
    }
    void groupButtonOnlyForARealGroup() {
        QFETCH(QJsonValue, groupId);
        QFETCH(bool, has);
        Contacts m;
        m.groupId = groupId;
        QCOMPARE(CustomerRules::hasGroup(m), has);
    }

    // ---- requests -----------------------------------------------------------------------------
    void remarkSendsTheFetchedValuesNeverNull() {
        const ContactsPtr m = member({{"member_id", "17"}, {"member_name", "王芳"}, {"phone", "13700000001"},
                                     {"province", QJsonValue::Null}, {"city", "杭州市"}});
        // Arguments: agent id "7", the member, and the new remark, which goes out as nick_name.
        const QVariantMap p = CustomerRules::remarkParams("7", *m, "老王");
        QCOMPARE(p.value("agent_member_id").toString(), QString("7"));
        QCOMPARE(p.value("member_id").toString(), QString("17"));
        QCOMPARE(p.value("member_name").toString(), QString("王芳"));
        QCOMPARE(p.value("nick_name").toString(), QString("老王"));
        QCOMPARE(p.value("city").toString(), QString("杭州市"));
        // The null province and the missing district and street are each sent as an empty text,
        // never left out.
        for (const char* key : {"province", "district", "street"}) {
            QVERIFY2(p.contains(key), key);
            QCOMPARE(p.value(key).toString(), QString(""));
        }
        for (const QVariant& v : p)
            QVERIFY(!v.toString().contains("null"));
    }

    void emptyFormSendsEmptyTexts() {
        // The six texts are default QStrings, which are null; each must still be sent as a
        // non-null empty text.
        const QVariantMap p = CustomerRules::memberParams("7", QString(), QString(), QString(), QString(), QString(), QString());
        // Seven entries: the six listed fields and one more, with no member_id among them.
        QCOMPARE(p.size(), 7);
        for (const char* key : {"phone", "member_name", "province", "city", "street", "district"}) {
            QVERIFY2(p.contains(key), key);
            QVERIFY(!p.value(key).isNull());
            QCOMPARE(p.value(key).toString(), QString(""));
        }
        QVERIFY(!p.contains("member_id"));
    }

    // ---- a member's orders --------------------------------------------------------------------
    void orderRowActions_data() {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("payStatus");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // memberOrderAction(1, …) gives the left button and memberOrderAction(2, …) the right one.
        QTest::newRow("unpaid") << "待付款" << "未支付" << "1" << int(Action::Cancel) << int(Action::Pay);
        // Partly paid overrides the order state: even a shipped order shows Track and Pay.
        QTest::newRow("partly paid, any state") << "已发货" << "部分支付" << "1" << int(Action::Track) << int(Action::Pay);
        QTest::newRow("to purchase") << "待采购" << "已支付" << "1" << int(Action::Track) << int(Action::Purchase);
        QTest::newRow("to ship, own goods") << "待发货" << "已支付" << "1" << int(Action::Track) << int(Action::Ship);
        // The order's type decides the button for a paid order waiting to ship: "1" gets Ship, "2"
        // gets Remind.
        QTest::newRow("to ship, consigned") << "待发货" << "已支付" << "2" << int(Action::Track) << int(Action::Remind);
        QTest::newRow("shipped") << "已发货" << "已支付" << "1" << int(Action::Track) << int(Action::ConfirmReceipt);
        // A finished order shows Track on both buttons; a cancelled one shows Track and no right
        // action.
        QTest::newRow("done") << "交易成功" << "已支付" << "2" << int(Action::Track) << int(Action::Track);
        QTest::newRow("gift to send") << "待送出" << "已支付" << "1" << int(Action::Track) << int(Action::ShareGift);
        QTest::newRow("cancelled") << "已取消" << "已支付" << "1" << int(Action::Track) << int(Action::None);
    }
    void orderRowActions() {
        QFETCH(QString, orderType);
        QFETCH(QString, payStatus);
        QFETCH(QString, kind);
        QFETCH(int, left);
        QFETCH(int, right);
        SporderList o;
        o.order_type = orderType;
        // order_type and order_status get the same text, so the row holds whichever field the rule
        // reads.
        o.order_status = orderType;
        o.pay_status = payStatus;
        o.type = kind;
        QCOMPARE(int(CustomerRules::memberOrderAction(2, o)), right);
        QCOMPARE(int(CustomerRules::memberOrderAction(1, o)), left);
    }

private:
    // Supplies the rows of richNameLabelsShowMarkupAsText_data.
    MarkupText markup;
};

QTEST_MAIN(TestCustomerRules)
#include "tst_customerrules.moc"
