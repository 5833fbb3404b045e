#pragma once

#include <QString>

namespace gv {

// Numbers as the rankings, the recap and the standings show them. Shown
// decimals round half away from zero, as people round by hand: 5 wins of 8 is
// 0.63, 1 of 8 players is 13%. Ratios are worked out in whole numbers so that
// a value such as 0.625 is never taken for 0.62499...

// num / den with `decimals` decimals ("0.63" for 5, 8, 2), rounded half away
// from zero; den must be above 0.
QString ratioText(qint64 num, qint64 den, int decimals);
// num / den x 100 rounded to a whole number, half away from zero; den above 0.
qint64 roundedPercent(qint64 num, qint64 den);

// "%2.1f": one decimal ("3.5", "10.0"); such a text is never narrower than
// the two characters the format asks for.
QString oneDecimalText(double value);

// "%2.2m": a money amount in the user's currency format with two decimals
// ("$180.00"); `tenThousandths` is the stored currency value.
QString currencyText(qint64 tenThousandths);

// A stored currency value (as Record::number reads it) in ten-thousandths.
qint64 currencyUnits(double amount);

// printf's "%-Ns" counted in characters: `text` followed by blanks up to
// `width` characters; a longer text is kept whole.
QString padText(const QString &text, int width);

// A cell of a sheet compared "as an integer": its whole-number value, 0 when
// the text is empty or not a whole number.
int cellInteger(const QString &text);

} // namespace gv
