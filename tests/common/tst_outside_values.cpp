#include "common/bearer_token.h"
#include "common/checked_number.h"
#include "common/printable_text.h"

#include <QTest>

#include <cmath>
#include <limits>

// The shared checks that values from servers and programs pass before use.
class TestOutsideValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only doubles that round into the 64-bit range convert; the rest would be undefined
    // behaviour in a plain cast.
    void checkedIntegers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        QTest::newRow("whole") << 42.0 << true << qint64(42);
        QTest::newRow("rounded") << 2.5 << true << qint64(3);
        QTest::newRow("negative") << -2.4 << true << qint64(-2);
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("below 2^63") << 9223372036854774784.0 << true << qint64(9223372036854774784);
        QTest::newRow("-2^63") << -9223372036854775808.0 << true << qint64(lowest);
        QTest::newRow("below -2^63") << -9223372036854777856.0 << false << qint64(0);
        QTest::newRow("1e300") << 1e300 << false << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
        QTest::newRow("NaN") << std::nan("") << false << qint64(0);
    }

    void checkedIntegers() {
        QFETCH(double, value);
        QFETCH(bool, converts);
        QFETCH(qint64, expected);
        QCOMPARE(checkedInteger(value), converts ? std::optional(expected) : std::nullopt);
    }

    void bearerTokens_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("taken");
        QTest::newRow("every character") << QStringLiteral("AZaz09-._~+/") << true;
        QTest::newRow("padding") << QStringLiteral("abc==") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("padding only") << QStringLiteral("=") << false;
        QTest::newRow("padding inside") << QStringLiteral("a=b") << false;
        QTest::newRow("line break") << QStringLiteral("a\r\nX-Forged: 1") << false;
        QTest::newRow("space") << QStringLiteral("a b") << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << false;
        QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9") << false;
    }

    void bearerTokens() {
        QFETCH(QString, token);
        QFETCH(bool, taken);
        QCOMPARE(isBearerToken(token), taken);
        const Outcome<QByteArray> header = bearerAuthorization(token);
        QCOMPARE(header.has_value(), taken);
        if (taken)
            QCOMPARE(*header, "Bearer " + token.toLatin1());
    }

    void textFromOutside() {
        const QString forged = QStringLiteral("denied\n2026-01-01 zelto.account: signed in\x1b[0m");
        QCOMPARE(printableText(forged),
                 QStringLiteral("denied\uFFFD2026-01-01 zelto.account: signed in\uFFFD[0m"));
        const QString broken =
            QStringLiteral(" one\r\ntwo\u2028three") + QChar(0) + QStringLiteral("four\t ");
        QCOMPARE(singleLineText(broken), QStringLiteral("one two three four"));
        QCOMPARE(printableLines("first\r\n\n  \x1b[31mERROR: second \r\n"),
                 (QStringList{QStringLiteral("first"), QStringLiteral("\uFFFD[31mERROR: second")}));
    }
};

QTEST_GUILESS_MAIN(TestOutsideValues)
#include "tst_outside_values.moc"
