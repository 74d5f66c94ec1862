// The C library's way to write and read doubles, which the web build uses for lack of the
// standard library's, held against the standard library's own on the same values.

#include "FloatReading.h"
#include "FloatWriting.h"

#include <QRandomGenerator>
#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string StdText(double v)
{
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// The first value on which the C library's text differs from the standard's, or empty.
QString ToCharsMismatch(double v)
{
    char text[400];
    const auto [end, ec] = DoubleToCharsC(text, text + sizeof text, v);
    const std::string ours(text, end);
    if (ec != std::errc() || ours != StdText(v))
        return QStringLiteral("%1: '%2', expected '%3'").arg(QString::number(v, 'g', 17),
                                                             QString::fromStdString(ours),
                                                             QString::fromStdString(StdText(v)));
    return QString();
}

// Where reading `text` differs: the length read, the error, or the bits of the value.
QString FromCharsMismatch(const std::string &text)
{
    const double unset = 12345.678;
    double expected = unset, ours = unset;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto got = DoubleFromCharsC(text.data(), text.data() + text.size(), ours);
    const bool sameValue = std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(ours)
                           || (std::isnan(expected) && std::isnan(ours)
                               && std::signbit(expected) == std::signbit(ours));
    if (want.ptr != got.ptr || want.ec != got.ec || !sameValue)
        return QStringLiteral("'%1': read %2 chars, error %3, value %4; expected %5, %6, %7")
            .arg(QString::fromStdString(text))
            .arg(got.ptr - text.data()).arg(int(got.ec)).arg(ours, 0, 'g', 17)
            .arg(want.ptr - text.data()).arg(int(want.ec)).arg(expected, 0, 'g', 17);
    return QString();
}

} // namespace

class TestFloatText : public QObject
{
    Q_OBJECT

private slots:
    void writesLikeStandard_data();
    void writesLikeStandard();
    void writesRandomDoublesLikeStandard();
    void readsLikeStandard_data();
    void readsLikeStandard();
    void readsRandomTextLikeStandard();
    void shortBufferRefused();
};

void TestFloatText::writesLikeStandard_data()
{
    QTest::addColumn<double>("value");
    using L = std::numeric_limits<double>;
    QTest::newRow("zero") << 0.0;
    QTest::newRow("minus zero") << -0.0;
    QTest::newRow("tenth") << 0.1;
    QTest::newRow("third") << 1.0 / 3;
    QTest::newRow("step") << 0.15707963267948966;
    QTest::newRow("default L") << 9.42;
    QTest::newRow("negative") << -18.84955592153876;
    QTest::newRow("1e15") << 1e15;
    QTest::newRow("1e16") << 1e16;
    QTest::newRow("1e21") << 1e21;
    QTest::newRow("1e22") << 1e22;
    QTest::newRow("1e23") << 1e23;
    QTest::newRow("2^70") << std::ldexp(1.0, 70);
    QTest::newRow("2^-1074") << std::ldexp(1.0, -1074);
    QTest::newRow("5e-324") << 5e-324;
    QTest::newRow("1e-5") << 1e-5;
    QTest::newRow("1e-4") << 1e-4;
    QTest::newRow("0.001") << 0.001;
    QTest::newRow("123456") << 123456.0;
    QTest::newRow("max") << L::max();
    QTest::newRow("lowest normal") << L::min();
    QTest::newRow("largest subnormal") << std::nextafter(L::min(), 0.0);
    QTest::newRow("epsilon") << L::epsilon();
    QTest::newRow("infinity") << L::infinity();
    QTest::newRow("minus infinity") << -L::infinity();
    QTest::newRow("nan") << L::quiet_NaN();
    QTest::newRow("minus nan") << -L::quiet_NaN();
}

void TestFloatText::writesLikeStandard()
{
    QFETCH(double, value);
    const QString mismatch = ToCharsMismatch(value);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestFloatText::writesRandomDoublesLikeStandard()
{
#ifdef Q_OS_WIN
    // The web's C library rounds every value it reads and writes exactly; Windows' does not
    // near some powers of two, and the program there uses the standard library's own.
    QSKIP("the C library's way is the web's, and Windows' C library rounds otherwise");
#endif
    // Every kind of double: any bit pattern; each power of two and its neighbours, where the
    // interval that reads back is lopsided; short decimals such as a field holds; and
    // whole numbers near the switch between fixed and scientific notation.
    QRandomGenerator random(20260527);
    int checked = 0;
    const auto check = [&checked](double v) {
        const QString mismatch = ToCharsMismatch(v);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        ++checked;
    };
    for (int i = 0; i < 200000; ++i)
        check(std::bit_cast<double>(random.generate64()));
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, HUGE_VAL));
    }
    for (int i = 0; i < 50000; ++i)
        check(double(random.bounded(-100000, 100000)) / std::pow(10.0, random.bounded(0, 6)));
    for (int i = 0; i < 20000; ++i)
        check(std::round(std::ldexp(random.generateDouble(), random.bounded(40, 90))));
    QVERIFY(checked > 270000);
}

void TestFloatText::readsLikeStandard_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"0", "3", "9.42", "-1.5", ".5", "5.", "1e5", "1E-5", "1e+5",
                             "2.5e", "2.5e+", "2.5e-x", "1.7976931348623157e308", "1.8e308",
                             "1e400", "-1e400", "1e-400", "4.9e-324", "2.4e-324", "2.5e-324",
                             "1e-310", "2.2250738585072011e-308", "0.000000000000000000001",
                             "123456789012345678901234567890", "inf", "-Infinity", "INFx",
                             "nan", "-nan", "NaN(123)", "nan(", "+1", " 1", "", "-", ".",
                             "e5", "0x1p3", "1..2", "00012.5000", "1e0000000000000000005"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestFloatText::readsLikeStandard()
{
    QFETCH(QString, text);
    const QString mismatch = FromCharsMismatch(text.toStdString());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestFloatText::readsRandomTextLikeStandard()
{
    // What the number fields let through: digits, a point and an exponent, of every length;
    // and the texts the writer gives, which must read back to the same double.
    QRandomGenerator random(7);
    const auto digits = [&random](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char('0' + random.bounded(10));
        return s;
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = digits(random.bounded(0, 25));
        if (random.bounded(2))
            text += '.' + digits(random.bounded(0, 25));
        if (random.bounded(2))
            text += (random.bounded(2) ? "e-" : "e") + std::to_string(random.bounded(0, 400));
        const QString mismatch = FromCharsMismatch(text);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(random.generate64());
        char text[400];
        const auto end = DoubleToCharsC(text, text + sizeof text, v).ptr;
        const QString mismatch = FromCharsMismatch(std::string(text, end));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        double back = 0;
        DoubleFromCharsC(text, end, back);
        QVERIFY(std::isnan(v) || back == v);
    }
}

void TestFloatText::shortBufferRefused()
{
    char text[4];
    const auto [end, ec] = DoubleToCharsC(text, text + sizeof text, 0.15707963267948966);
    QCOMPARE(ec, std::errc::value_too_large);
    // As offsets: QCOMPARE would read two char pointers as strings.
    QCOMPARE(end - text, std::ptrdiff_t(sizeof text));
}

QTEST_APPLESS_MAIN(TestFloatText)
#include "tst_floattext.moc"
