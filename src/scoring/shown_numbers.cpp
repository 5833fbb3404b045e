/*
 * Formats numbers for display with whole-number arithmetic. Ratios and percentages go through
 * scaledRatio, which rounds half away from zero, and scaledText, which writes a scaled integer
 * with a fixed count of decimals. Doubles become scaled integers through llround first. Currency
 * values are rounded from ten-thousandths to cents before the locale formats them.
 */
#include "scoring/shown_numbers.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace gv {

namespace {

qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// num / den x scale, rounded half away from zero, in whole numbers.
qint64 scaledRatio(qint64 num, qint64 den, qint64 scale)
{
    // The sign is set aside and applied at the end, so the rounding works on magnitudes and stays
    // symmetric around zero.
    const bool negative = (num < 0) != (den < 0);
    const qint64 n = std::llabs(num) * scale;
    const qint64 d = std::llabs(den);
    // Adding half the divisor before dividing rounds half up: 5/8 at scale 100 gives n 500 and d
    // 8, then (1000 + 8) / 16 = 63.
    const qint64 q = (2 * n + d) / (2 * d);
    return negative ? -q : q;
}

QString scaledText(qint64 value, int decimals)
{
    const qint64 p = power10(decimals);
    const qint64 whole = std::llabs(value) / p;
    // The fraction is zero-padded to `decimals` digits: 63 with 2 decimals gives "0.63", and 5
    // gives "0.05".
    const qint64 frac = std::llabs(value) % p;
    QString text = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    return text;
}

} // namespace

QString ratioText(qint64 num, qint64 den, int decimals)
{
    return scaledText(scaledRatio(num, den, power10(decimals)), decimals);
}

qint64 roundedPercent(qint64 num, qint64 den)
{
    return scaledRatio(num, den, 100);
}

QString oneDecimalText(double value)
{
    // 3.25 becomes llround(32.5) = 33, which is shown as "3.3".
    return scaledText(std::llround(value * 10.0), 1);
}

qint64 currencyUnits(double amount)
{
    return std::llround(amount * 10000.0);
}

QString currencyText(qint64 tenThousandths)
{
    // Rounds to cents, half away from zero: 1800050 is 18000.5 cents, which becomes 18001, shown
    // as 180.01.
    const qint64 cents = scaledRatio(tenThousandths, 100, 1);
    const QLocale locale;
    return locale.toCurrencyString(double(cents) / 100.0, locale.currencySymbol(), 2);
}

QString padText(const QString &text, int width)
{
    int n = 0;
    for (const QChar c : text) {
        // Low surrogates are skipped, so a character outside the basic plane counts once, not
        // twice.
        if (!c.isLowSurrogate())
            ++n;
    }
    return n >= width ? text : text + QString(width - n, QLatin1Char(' '));
}

int cellInteger(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // The text is trimmed first, so " 12 " reads as 12; text that toInt rejects, such as "1.5",
    // gives 0.
    return ok ? v : 0;
}

} // namespace gv
