// Scene registry, segues, property hand-over.
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/ViewController.h"

#include <QTest>

namespace {
class Detail : public ViewController {
    Q_OBJECT
    Q_PROPERTY(QString orderId READ orderId WRITE setOrderId)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(QString fixed READ fixed)
public:
    QString orderId() const { return m_orderId; }
    void setOrderId(const QString& id) {
        m_orderId = id;
        // Records whether the view was already loaded when the storyboard set the id, so a test
        // can tell whether values arrive before loading.
        loadedWhenSet = isViewLoaded();
    }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString fixed() const { return "f"; }
    // Starts true, so the check that it is false passes only if setOrderId really ran before the
    // view loaded.
    bool loadedWhenSet = true;

private:
    QString m_orderId;
    int m_type = 0;
};

// Hands values over in prepareForSegue the way screens do.
class SourceScreen : public ViewController {
    Q_OBJECT
public:
    // Logs the segue identifier, notes whether the destination had already appeared, and forwards
    // the sender as orderId; "notDeclared" names no property of Detail.
    void prepareForSegue(const StoryboardSegue& segue, const QVariant& sender) override {
        prepared.append(segue.identifier());
        destinationAppearedWhenPrepared = segue.destinationViewController()->isAppeared();
        segue.setDestinationValue("orderId", sender);
        segue.setDestinationValue("notDeclared", 5);
    }
    QStringList prepared;
    // Starts true, so the push test proves prepareForSegue ran before the destination appeared.
    bool destinationAppearedWhenPrepared = true;
};
} // namespace

class TestUikitStoryboard : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test: clearing the shared "Test" storyboard and registering again gives
    // each test the same two scenes and three segues, whatever earlier tests added.
    void init() {
        board = Storyboard::storyboardWithName("Test");
        board->clear();
        board->registerScene("list", [] { return new SourceScreen; });
        board->registerScene("detail", [] { return new Detail; });
        board->registerSegue("list", "show", StoryboardSegue::Kind::Push, "detail");
        board->registerSegue("list", "pay", StoryboardSegue::Kind::Modal, "detail");
        // Points at a scene that is never registered, for the broken-segue data row.
        board->registerSegue("list", "missing", StoryboardSegue::Kind::Push, "notRegistered");
    }

    // The same name returns the same storyboard pointer on every call, and different names give
    // different storyboards.
    void namedStoryboardsAreDistinctAndLasting() {
        QCOMPARE(Storyboard::storyboardWithName("Test"), board);
        QVERIFY(Storyboard::storyboardWithName("Main") != Storyboard::storyboardWithName("Second"));
        QCOMPARE(Storyboard::storyboardWithName("Main")->name(), QString("Main"));
    }

    void instantiatesByIdentifierAndInitialScene() {
        std::unique_ptr<ViewController> vc(board->instantiateViewControllerWithIdentifier("detail"));
        QVERIFY(qobject_cast<Detail*>(vc.get()));
        QCOMPARE(vc->storyboard(), board);
        QCOMPARE(vc->storyboardIdentifier(), QString("detail"));

        // With no initial scene set, instantiateInitialViewController returns null.
        QCOMPARE(board->instantiateInitialViewController(), nullptr); // none set yet
        // The factory reads board only when it is called, so the nested "list" scene comes from
        // the storyboard that init set up. Example: the result is tabs, then a navigation
        // controller, then "list" on top.
        board->registerScene("tabs", [this] {
            auto* tabs = new TabBarController;
            tabs->setViewControllers({new NavigationController(
                board->instantiateViewControllerWithIdentifier("list"))});
            return tabs;
        });
        board->setInitialScene("tabs");
        std::unique_ptr<ViewController> initial(board->instantiateInitialViewController());
        auto* tabs = qobject_cast<TabBarController*>(initial.get());
        QVERIFY(tabs);
        auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
        QCOMPARE(nav->topViewController()->storyboardIdentifier(), QString("list"));
    }

    void unknownScenesGiveNothing() {
        QCOMPARE(board->instantiateViewControllerWithIdentifier("nope"), nullptr);
        // An empty identifier gives null, and so does a registered factory that returns null.
        QCOMPARE(board->instantiateViewControllerWithIdentifier(""), nullptr);
        board->registerScene("broken", [] { return nullptr; });
        QCOMPARE(board->instantiateViewControllerWithIdentifier("broken"), nullptr);
    }

    void handOverSetsOnlyDeclaredWritableProperties_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("declared") << "orderId" << QVariant("A1") << true;
        // The string "3" must be converted to fit the int property type.
        QTest::newRow("converted") << "type" << QVariant("3") << true;
        // title is declared on ViewController, so properties inherited from the controller's class
        // are accepted.
        QTest::newRow("inherited from the controller") << "title" << QVariant("T") << true;
        QTest::newRow("undeclared") << "customer" << QVariant("x") << false;
        QTest::newRow("read-only") << "fixed" << QVariant("x") << false;
        // visible belongs to QWidget, not the controller; the hand-over refuses it, and the test
        // then checks the widget stayed hidden.
        QTest::newRow("widget property") << "visible" << QVariant(true) << false;
        // A two-element list cannot be converted to int, so the key is not reported as set.
        QTest::newRow("unconvertible") << "type" << QVariant(QVariantList{1, 2}) << false;
    }
    void handOverSetsOnlyDeclaredWritableProperties() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, set);
        Detail detail;
        // handOver returns the keys it actually assigned; the test checks whether this key is
        // among them.
        const QStringList done = Storyboard::handOver(&detail, {{key, value}});
        QCOMPARE(done.contains(key), set);
        // Rejected keys must not be stored as dynamic properties either.
        QVERIFY(detail.dynamicPropertyNames().isEmpty()); // never invents a property
        QVERIFY(!detail.isVisible());
    }

    void instantiateHandsValuesBeforeTheViewLoads() {
        std::unique_ptr<ViewController> vc(board->instantiateViewControllerWithIdentifier(
            "detail", {{"orderId", "77"}, {"type", 2}, {"other", 1}}));
        auto* detail = qobject_cast<Detail*>(vc.get());
        QCOMPARE(detail->orderId(), QString("77"));
        QCOMPARE(detail->type(), 2);
        // The setter saw an unloaded view, so the values were assigned before the view loaded.
        QVERIFY(!detail->loadedWhenSet);
    }

    void pushSeguePreparesThenPushes() {
        auto* source = qobject_cast<SourceScreen*>(board->instantiateViewControllerWithIdentifier("list"));
        NavigationController nav(source);
        nav.show();
        ViewController* shown = source->performSegue("show", QString("SN-1"));
        auto* detail = qobject_cast<Detail*>(shown);
        QVERIFY(detail);
        QCOMPARE(source->prepared, QStringList{"show"});
        // prepareForSegue saw a destination that had not yet appeared, so preparing happens before
        // the push.
        QVERIFY(!source->destinationAppearedWhenPrepared);
        QCOMPARE(detail->orderId(), QString("SN-1"));
        QCOMPARE(nav.topViewController(), detail);
        QVERIFY(detail->isAppeared());
        QCOMPARE(detail->storyboard(), board);
    }

    void modalSeguePresents() {
        auto* source = qobject_cast<SourceScreen*>(board->instantiateViewControllerWithIdentifier("list"));
        NavigationController nav(source);
        nav.show();
        ViewController* shown = source->performSegue("pay", QString("P"));
        QVERIFY(shown);
        QCOMPARE(source->presentedViewController(), shown);
        // A modal segue presents from the source and leaves the navigation stack unchanged.
        QCOMPARE(nav.topViewController(), source);
        QVERIFY(shown->isAppeared());
    }

    void undeclaredOrBrokenSeguesDoNothing_data() {
        QTest::addColumn<QString>("segue");
        QTest::addColumn<bool>("inNavigation");
        QTest::newRow("not declared") << "unknown" << true;
        QTest::newRow("destination not registered") << "missing" << true;
        // A push segue needs a navigation controller; without one, nothing is prepared or
        // presented.
        QTest::newRow("push without navigation") << "show" << false;
    }
    void undeclaredOrBrokenSeguesDoNothing() {
        QFETCH(QString, segue);
        QFETCH(bool, inNavigation);
        auto* source = qobject_cast<SourceScreen*>(board->instantiateViewControllerWithIdentifier("list"));
        NavigationController nav;
        // Deletes the source only in the row where it is not pushed onto nav.
        std::unique_ptr<ViewController> owner;
        if (inNavigation)
            nav.pushViewController(source, false);
        else
            owner.reset(source);
        QCOMPARE(source->performSegue(segue), nullptr);
        QVERIFY(source->prepared.isEmpty());
        QCOMPARE(source->presentedViewController(), nullptr);
        if (inNavigation)
            QCOMPARE(nav.viewControllers().size(), 1);
    }

    // A controller built directly, not by a storyboard, has no storyboard, so every segue gives
    // null.
    void controllerMadeInCodeHasNoSegues() {
        SourceScreen plain;
        QCOMPARE(plain.storyboard(), nullptr);
        QCOMPARE(plain.performSegue("show"), nullptr);
    }

private:
    // Set in init to the shared named storyboard; the test never deletes it.
    Storyboard* board = nullptr;
};

QTEST_MAIN(TestUikitStoryboard)
#include "tst_uikit_storyboard.moc"
