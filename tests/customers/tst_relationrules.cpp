// The pure rules of the relations hub: the partner filter and its one-at-a-time queue, the
// ranking, and the invitation form's state.
#include "customers/InviteForm.h"
#include "customers/PartnerRanking.h"
#include "customers/PartnerSearch.h"
#include "support/ReadText.h"

#include <QTest>

namespace {

// Builds a shared partner record from text fields; `gongxian` and `num` are the two values the
// ranking reads, and both default to "0" for tests that do not rank.
ContactHolderPtr partnerHolder(const QString& name, const QString& mobile, const QString& gongxian = "0",
                         const QString& num = "0") {
    auto p = std::make_shared<ContactHolder>();
    p->name = name;
    p->mobile = mobile;
    p->gongxian = gongxian;
    p->num = num;
    return p;
}

// Keeps list order, so a comparison against an expected list checks both which partners were found
// and their order.
QStringList names(const QList<ContactHolderPtr>& list) {
    QStringList out;
    for (const auto& p : list)
        out << p->name.toString();
    return out;
}

} // namespace

class TestRelationRules : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a search text with the names expected, in list order. "1380" finds only
    // 13800001111, since neither other mobile holds it. "明138" matches across the end of a name
    // and the start of its mobile, so the name and mobile are searched as one joined text. "amy"
    // finds nothing while "Amy" finds Amy, so case is not folded.
    void filter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a piece of a name") << "小" << QStringList{"王小明", "李小红"};
        QTest::newRow("a piece of a mobile") << "1380" << QStringList{"王小明"};
        QTest::newRow("from the name into the mobile") << "明138" << QStringList{"王小明"};
        QTest::newRow("case-sensitive") << "amy" << QStringList{};
        QTest::newRow("latin") << "Amy" << QStringList{"Amy"};
        QTest::newRow("nothing") << "999999" << QStringList{};
    }
    // Filtering always works on a snapshot, never on the list itself. The results keep the
    // snapshot's order.
    void filter() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const QList<ContactHolderPtr> list{partnerHolder("王小明", "13800001111"), partnerHolder("李小红", "13912345678"),
                                           partnerHolder("Amy", "15000002222")};
        QCOMPARE(names(PartnerSearch::filter(PartnerSearch::snapshot(list), text)), found);
    }

    // The snapshot keeps its own entries, so clearing the live list after taking it leaves both
    // matches in place.
    void snapshotOutlivesTheLiveList() {
        // A sign-out empties the cached list in place while a filter runs on its snapshot.
        QList<ContactHolderPtr> live{partnerHolder("王小明", "13800001111"), partnerHolder("李小红", "13912345678")};
        const PartnerSearch::Snapshot snap = PartnerSearch::snapshot(live);
        live.clear();
        QCOMPARE(names(PartnerSearch::filter(snap, "小")), QStringList({"王小明", "李小红"}));
    }

    // Made once per list; a list emptied in place (sign-out) or replaced, even by one of the
    // same size, is made anew.
    void snapshotIsKeptWhileItsListIs() {
        // The cache is asked by group object. The steps check when it reuses a snapshot and when
        // it rebuilds one.
        auto group = std::make_shared<ContactGroup>();
        group->contacts = {partnerHolder("王小明", "13800001111"), partnerHolder("李小红", "13912345678")};
        PartnerSearch::SnapshotCache cache;
        const PartnerSearch::Snapshot first = cache.of(group);
        QCOMPARE(names(PartnerSearch::filter(first, "小")), QStringList({"王小明", "李小红"}));
        // The same data pointer means the second call returned the stored snapshot rather than
        // building a new one.
        QCOMPARE(cache.of(group).constData(), first.constData()); // not made again
        group->contacts.clear();
        // A list emptied in place is noticed, and filtering yields nothing instead of the stale
        // two names.
        QVERIFY(PartnerSearch::filter(cache.of(group), "小").isEmpty());
        group->contacts = {partnerHolder("王小明", "13800001111"), partnerHolder("李小红", "13912345678")};
        QCOMPARE(names(PartnerSearch::filter(cache.of(group), "小")), QStringList({"王小明", "李小红"}));
        // The new list has the same size (2) as the old one but different entries, yet the cache
        // still rebuilds. A size check alone would have kept the old names.
        group->contacts = {partnerHolder("赵小六", "13700000006"), partnerHolder("钱七", "13700000007")};
        QCOMPARE(names(PartnerSearch::filter(cache.of(group), "小")), QStringList({"赵小六"}));
        auto next = std::make_shared<ContactGroup>();
        next->contacts = {partnerHolder("孙小八", "13700000008")};
        // A different group object gets its own snapshot, not the previous group's.
        QCOMPARE(names(PartnerSearch::filter(cache.of(next), "小")), QStringList({"孙小八"}));
        // A null group gives an empty snapshot rather than failing.
        QVERIFY(cache.of(nullptr).isEmpty());
    }

    // At most one search runs at a time. `begin` hands out a job only when idle, and later texts
    // share one waiting slot, each replacing the last. `finish` reports whether the finished job
    // still counts (`current`) and hands over the waiting text as the next job.
    void queueRunsTheFirstAndTheLastText() {
        PartnerSearchQueue q;
        auto first = q.begin("1");
        QVERIFY(first);
        QCOMPARE(first->text, QString("1"));
        QVERIFY(!q.begin("13")); // waits
        QVERIFY(!q.begin("138")); // replaces the waiting "13"
        QCOMPARE(*q.toBeSearch(), QString("138"));
        auto done = q.finish(*first);
        QVERIFY(done.current);
        QVERIFY(done.next);
        QCOMPARE(done.next->text, QString("138"));
        // The queue stays busy while the handed-over job runs. It goes idle only after a finish
        // that leaves nothing waiting.
        QVERIFY(q.isSearching());
        auto last = q.finish(*done.next);
        QVERIFY(last.current);
        QVERIFY(!last.next);
        QVERIFY(!q.isSearching());
    }

    // `changeContext` empties the waiting slot, and it marks the running job so its finish counts
    // for nothing and starts no follow-up.
    void queueDropsResultsOfAnEarlierContext() {
        PartnerSearchQueue q;
        auto job = q.begin("王");
        QVERIFY(!q.begin("王小"));
        q.changeContext(); // tab, group or search session changed
        QVERIFY(!q.toBeSearch());
        auto done = q.finish(*job);
        QVERIFY(!done.current);
        QVERIFY(!done.next);
        // The next text starts at once in the new context, and counts.
        auto next = q.begin("李");
        QVERIFY(next);
        QVERIFY(q.finish(*next).current);
    }

    // Values are the `gongxian` text of each row, and the order is by value, largest first.
    // "(null)" and "abc" rank below every parsed number. Equal values keep their input order (9,
    // then the three 7s as rows 0, 2, 3). A leading number is read from "12abc" and "3.5元". A
    // count of 2 keeps only the two largest.
    void rankingOrder_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("top");
        QTest::addColumn<QStringList>("order"); // names, which are the row's position in `values`
        QTest::newRow("numbers, a fraction and none") << QStringList{"30", "5.5", "(null)", "100"} << 10
                                                      << QStringList{"3", "0", "1", "2"};
        QTest::newRow("equal values keep their order") << QStringList{"7", "9", "7", "7"} << 10
                                                       << QStringList{"1", "0", "2", "3"};
        QTest::newRow("a leading number") << QStringList{"12abc", "abc", "3.5元"} << 10
                                          << QStringList{"0", "2", "1"};
        QTest::newRow("cut at the count") << QStringList{"1", "2", "3"} << 2 << QStringList{"2", "1"};
    }
    // Name and mobile are both the row index, so the names returned can be checked against
    // positions in `values`.
    void rankingOrder() {
        QFETCH(QStringList, values);
        QFETCH(int, top);
        QFETCH(QStringList, order);
        QList<ContactHolderPtr> list;
        for (int i = 0; i < values.size(); ++i)
            list << partnerHolder(QString::number(i), QString::number(i), values[i]);
        QStringList got;
        // Ranks are numbered from 1 and rise by one per row, with no gaps for ties.
        int expectedIndex = 1;
        for (const PartnerRanking::Row& row : PartnerRanking::rank(list, PartnerRanking::Key::Gongxian, top)) {
            got << row.partner->name.toString();
            QCOMPARE(row.index, expectedIndex++);
        }
        QCOMPARE(got, order);
    }

    // The 25 partners get `gongxian` i and `num` 100 − i. Row 24 leads by `gongxian` and row 0
    // leads by `num`.
    void rankingTopTwentyOfTwentyFive() {
        QList<ContactHolderPtr> list;
        for (int i = 0; i < 25; ++i)
            list << partnerHolder(QString::number(i), QString::number(i), QString::number(i), QString::number(100 - i));
        const auto byGongxian = PartnerRanking::rank(list, PartnerRanking::Key::Gongxian, 20);
        QCOMPARE(byGongxian.size(), 20);
        QCOMPARE(byGongxian.first().partner->name.toString(), QString("24"));
        QCOMPARE(byGongxian.last().index, 20);
        // The other key ranks the other way round; the records keep no rank of their own.
        const auto byNum = PartnerRanking::rank(list, PartnerRanking::Key::Num, 20);
        QCOMPARE(byNum.first().partner->name.toString(), QString("0"));
        // `rank` returns its positions in its own rows. Each record's own `index` is left at 0.
        for (const auto& p : list)
            QCOMPARE(p->index, 0);
        // A count beyond the list size returns the whole list (5), not padding.
        QCOMPARE(PartnerRanking::rank(list.mid(0, 5), PartnerRanking::Key::Num, 100).size(), 5);
    }

    // The summary is the fixed prefix, then the supplier, then "/" and the level when one is
    // chosen. The prefix shows alone when nothing is chosen.
    void inviteSummary_data() {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing chosen") << "" << "" << "已选择:";
        QTest::newRow("a supplier") << "美颜供应链" << "" << "已选择:美颜供应链";
        QTest::newRow("both") << "美颜供应链" << "一级代理" << "已选择:美颜供应链/一级代理";
    }
    void inviteSummary() {
        QFETCH(QString, supplier);
        QFETCH(QString, level);
        QFETCH(QString, summary);
        InviteForm form;
        if (!supplier.isEmpty())
            form.chooseSupplier(Reason("7", supplier));
        if (!level.isEmpty())
            form.chooseLevel(Reason("2", level));
        QCOMPARE(ReadText::of(form.summary()), summary);
        // Before any code reply, the code label shows the waiting text whatever has been chosen.
        QCOMPARE(form.codeLabel(), QString("待生成"));
    }

    void inviteRequestAndValidity() {
        InviteForm form;
        const QList<Reason> validity = InviteForm::validityOptions();
        QCOMPARE(validity.size(), 4);
        form.chooseSupplier(Reason("7", "A"));
        // A numeric id such as 3 is sent as the text "3" under `agent_level`.
        form.chooseLevel(Reason(3, "L1")); // an id given as a number is sent as its text
        form.chooseValidity(validity.at(1));
        QCOMPARE(form.validityLabel(), QString("有效时间:7天"));
        // The argument is the uses count, sent as `num`. The second validity option reads as 7
        // days and is sent as 168 hours (7 × 24).
        const QVariantMap params = form.invitecodeParams("5");
        QCOMPARE(params, (QVariantMap{{"supplier_id", "7"}, {"agent_level", "3"}, {"num", "5"}, {"hours", "168"}}));
    }

    // A ticket stands for the current choices. Code and link replies carry the ticket they were
    // asked under and are accepted only while it is still current.
    void inviteCodeBelongsToOneCombination() {
        InviteForm form;
        form.chooseSupplier(Reason("7", "A"));
        form.chooseLevel(Reason("1", "L1"));
        form.chooseValidity(InviteForm::validityOptions().first());
        quint64 ticket = form.combinationTicket();
        QVERIFY(form.codeArrived(ticket, "ABCD2345"));
        QVERIFY(form.linkArrived(ticket, "http://127.0.0.1/i/ABCD2345"));
        QCOMPARE(form.codeLabel(), QString("ABCD2345"));

        // Editing the uses count clears the code and link and moves the ticket on.
        form.usesEdited(); // typing a digit, or deleting one
        QCOMPARE(form.codeLabel(), QString("待生成"));
        QVERIFY(form.link().isEmpty());
        // Replies for the old combination are dropped.
        QVERIFY(!form.linkArrived(ticket, "http://late"));
        QVERIFY(!form.codeArrived(ticket, "LATE"));
        QVERIFY(form.code().isEmpty());

        // A new supplier drops the level, and its levels' ticket changes.
        const quint64 levels = form.supplierTicket();
        form.chooseSupplier(Reason("8", "B"));
        QVERIFY(form.levelId().isEmpty());
        QVERIFY(!form.isCurrentSupplier(levels));
    }

    // Fields are supplier, level, validity and uses, checked in that order; the first missing one
    // names the message. Whitespace-only counts as missing ("  ", " "). A complete form gives an
    // empty message.
    void inviteMissingFields_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << QStringList{"", "L", "30天", "5"} << "请填写供应商";
        QTest::newRow("blank level") << QStringList{"A", "  ", "30天", "5"} << "请填写等级";
        QTest::newRow("no validity") << QStringList{"A", "L", "", "5"} << "请选择邀请码有效时间";
        QTest::newRow("no uses") << QStringList{"A", "L", "30天", " "} << "请填写邀请码使用次数";
        QTest::newRow("complete") << QStringList{"A", "L", "30天", "5"} << "";
    }
    void inviteMissingFields() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QCOMPARE(InviteForm::missingMessage(InviteForm::firstMissing(fields[0], fields[1], fields[2], fields[3])),
                 message);
    }

    // Options whose id is JSON null or an empty string are dropped. A numeric id is kept, and the
    // survivors keep their order, so "d" is second.
    void optionsWithoutIdAreLeftOut() {
        const QList<Reason> usable = InviteForm::usableOptions(
            {Reason("1", "a"), Reason(QJsonValue(), "b"), Reason("", "c"), Reason(2, "d")});
        QCOMPARE(usable.size(), 2);
        QCOMPARE(usable.at(1).exchange_reason_name.toString(), QString("d"));
    }
};

// These rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRelationRules)
#include "tst_relationrules.moc"
