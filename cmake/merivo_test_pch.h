// What nearly every test unit includes, precompiled once: the app's common headers, Qt Test and
// the registration that lets a folder's tests share one executable.
#pragma once
#ifdef __cplusplus
#include "merivo_pch.h"
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include "../tests/support/TestGroup.h"
#endif
