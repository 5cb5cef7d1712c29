#pragma once
// The tests of one folder link into one executable, which runs the test class of the source
// named on its command line (CTest runs each as its own test). A test source keeps its usual
// QTEST_MAIN line: this header, part of the tests' precompiled header and so included first in
// every test, makes that line register the class instead of defining main().
#include <QtTest/qtest.h>

namespace testgroup {
using Run = int (*)(int argc, char** argv);
// Registers the test of source `file` under "<folder>_<file's base name>" ("core_tst_alipay");
// false when that name is taken already.
bool add(const char* file, Run run);
} // namespace testgroup

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                     \
    static int testgroupRun##TestObject(int argc, char* argv[]) {                               \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                      \
        __VA_ARGS__                                                                             \
        TestObject tc;                                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                              \
        return QTest::qExec(&tc, argc, argv);                                                   \
    }                                                                                           \
    static const bool testgroupAdded##TestObject =                                              \
        testgroup::add(__FILE__, testgroupRun##TestObject);
