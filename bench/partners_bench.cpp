// Partner cache benchmark on 10,000 generated partners, offscreen: the partner list's reply
// turned into a sectioned group and archived, the group read back from "contact.dat", and one
// search keystroke (the filter over the snapshot, the worst of "1", "13", "138", "张").
// Prints the median of each figure against its target.
//   partners_bench [--runs N]
#include "BenchKit.h"
#include "core/ContactApi.h"
#include "customers/PartnerSearch.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray partnersReply(int n) {
    static const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 赵 黄 周 吴 徐 孙 胡 朱 高 林 何 郭 马 罗").split(' ');
    static const QStringList given = QStringLiteral("伟 芳 娜 敏 静 丽 强 磊 洋 艳 勇 军 杰 娟 涛 明 超 秀英 霞 平").split(' ');
    QJsonArray list;
    for (int i = 1; i <= n; ++i) {
        const QString name = i % 23 == 0 ? QStringLiteral("Amy %1").arg(i)
                                         : surnames.at(i % surnames.size()) + given.at((i / 20) % given.size());
        list.append(QJsonObject{{"partner_id", QString::number(i)},
                                {"real_name", name},
                                {"partner_mobile", QStringLiteral("138%1").arg((qint64(i) * 7331) % 100000000, 8, 10, QChar('0'))},
                                {"partner_rebate", (i * 37 % 5000) / 2.0},
                                {"partner_num", i * 13 % 300},
                                {"partner_logo", i % 3 ? QJsonValue(QStringLiteral("http://127.0.0.1/scm/attached/head.png"))
                                                       : QJsonValue(QJsonValue::Null)}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", ""},
                                     {"data", QJsonObject{{"list", list}, {"total", n}}}})
        .toJson(QJsonDocument::Compact);
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = countOption(app.arguments(), QStringLiteral("--runs"), 11, 1);
    QTemporaryDir dir;
    Paths::setDataDir(dir.path());
    const QByteArray bytes = partnersReply(10000);
    ContactApi& cache = ContactApi::shareInstance();

    std::vector<double> save, load, keystroke;
    for (int r = 0; r < runs; ++r) {
        save.push_back(timeMs([&] {
            cache.jsonChangeContactGroup(QJsonDocument::fromJson(bytes).object());
            cache.consaveArchiver();
        }));
        load.push_back(timeMs([&] { cache.conloadArchiver(); }));
        // The snapshot is made on the first search of a list; each keystroke then takes it
        // as made and filters it.
        PartnerSearch::SnapshotCache snapshots;
        (void)snapshots.of(cache.group);
        double worst = 0;
        for (const QString& text : {QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("138"), QStringLiteral("张")})
            worst = std::max(worst, timeMs([&] { (void)PartnerSearch::filter(snapshots.of(cache.group), text); }));
        keystroke.push_back(worst);
    }
    if (cache.group->contacts.size() != 10000) {
        std::fprintf(stderr, "partners_bench: the archive read back %lld partners\n",
                     qlonglong(cache.group->contacts.size()));
        return 1;
    }
    std::printf("parse, section and archive: %.1f ms (target 50 ms)\n", median(save));
    std::printf("reload from contact.dat: %.1f ms (target 20 ms)\n", median(load));
    std::printf("one search keystroke: %.2f ms (target 2 ms)\n", median(keystroke));
    return 0;
}
