#pragma once

#include <QDate>
#include <QString>

// What the keys typed into a date field make of its date. Digits and the separators "-",
// "/", "." and the space can make one, no other character; typing began on one part of the
// date shown (0 the year, 1 the month, 2 the day).
//
// A whole date - year, month and day with separators between them (one pressed twice
// counts once), or eight digits - is taken whole, whatever part the typing began on.
// Otherwise the digits fill the parts from the one typing began on, as far as they go: the
// year takes four digits, the month and the day two (one when no second digit can follow),
// and a separator closes the part being typed (a separator right after a part filled up
// only confirms it). Parts not typed keep the date's own. A year of one or two digits is
// read in its century window.
namespace typeddate {

struct Result {
    QDate date; // invalid while the keys make no date
    QString shown; // the field's text while the keeper types
    int caret = 0; // where in `shown` the next digit goes
    int selected = 0; // characters selected from the caret: the part the next digit replaces
    int part = 0; // the part the next digit goes into
};

// A digit or a separator: a key that can go into a date field, whatever date it makes.
bool isDateKey(QChar c);

Result read(const QDate &base, int part, const QString &typed);

} // namespace typeddate
