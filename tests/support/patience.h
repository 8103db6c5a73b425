#pragma once

// How long a test waits for something it expects to happen: a task to end, a
// condition to hold, requests to settle. One generous figure for the whole
// suite, far beyond what any wait takes on a busy two-core machine under the
// sanitizers: a wait that succeeds costs only the time it takes, and only a
// test that fails anyway spends it all.
//
// Every test file has it through testenvironment.h, and so does each support
// header that waits: Qt's QTRY_ macros, redefined below, wait this long rather
// than Qt's five seconds, and where Qt would wait twice as long again on a
// failure to say how long the check took, these fail at once.

#include <QTest>

#include <chrono>

namespace orvella::testsupport {

inline constexpr std::chrono::milliseconds patience = std::chrono::minutes(2);
// For Qt's calls that take milliseconds as an int.
inline constexpr int patienceMs = int(patience.count());

namespace detail {

// Runs the event loop until `holds` does, or the running test has failed, or
// the patience is spent.
template<typename Condition>
void tryUntil(Condition holds)
{
    if (holds())
        return;
    (void)QTest::qWaitFor(
        [&] { return (QTest::runningTest() && QTest::currentTestFailed()) || bool(holds()); }, patienceMs);
}

} // namespace detail
} // namespace orvella::testsupport

#define ORVELLA_TRY(expr) ::orvella::testsupport::detail::tryUntil([&] { return bool(expr); })

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr)                                                                                    \
    do {                                                                                                     \
        ORVELLA_TRY(expr);                                                                                   \
        QVERIFY(expr);                                                                                       \
    } while (false)

#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                                \
    do {                                                                                                     \
        ORVELLA_TRY(expr);                                                                                   \
        QVERIFY2(expr, messageExpression);                                                                   \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((expr) == (expected));                                                                   \
        QCOMPARE(expr, expected);                                                                            \
    } while (false)

#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) == (right));                                                                      \
        QCOMPARE_EQ(left, right);                                                                            \
    } while (false)

#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) != (right));                                                                      \
        QCOMPARE_NE(left, right);                                                                            \
    } while (false)

#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) < (right));                                                                       \
        QCOMPARE_LT(left, right);                                                                            \
    } while (false)

#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) <= (right));                                                                      \
        QCOMPARE_LE(left, right);                                                                            \
    } while (false)

#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) > (right));                                                                       \
        QCOMPARE_GT(left, right);                                                                            \
    } while (false)

#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right)                                                                         \
    do {                                                                                                     \
        ORVELLA_TRY((left) >= (right));                                                                      \
        QCOMPARE_GE(left, right);                                                                            \
    } while (false)
