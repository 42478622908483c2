#pragma once

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>

// The texts of a date field and the dates they show. Digits and the separators "-", "/",
// "." and the space go into a date field, no other character.
namespace typeddate {

// A digit or a separator: a key that can go into a date field, whatever date it makes.
bool isDateKey(QChar c);

// The date a text shows: year, month and day with separators between them (several in a
// row count as one, and trailing ones change nothing), or eight digits. A year of one or
// two digits is the year nearest today that ends in them; when two are as near, the later
// for two digits and the earlier for one (in 2026 "30" is 2030, "77" is 1977, "76" is 2076,
// "9" is 2029, "2" is 2022, "1" is 2021); a year
// takes four digits otherwise. Invalid when the text shows no real date.
QDate dateOf(const QString &text, const QDate &today);

// What keys typed into a selected part of a date (0 the year, 1 the month, 2 the day)
// make of the field's text, the keys "typed" since the part "part" of "base" was selected.
//
// The digits fill the parts from the selected one, as far as they go: the year takes four
// digits, the month and the day two (one when no second digit can follow), and a separator
// closes the part being typed (a separator right after a part filled up only confirms it).
// Parts not typed keep the date's own (its day kept within the month), so the text shows
// the whole date it reads as. Keys that go on past the day are shown as they came, and read
// as a whole date when they make one, whatever part the typing began on.
struct Typing {
    QString shown; // the field's text
    int caret = 0; // where in `shown` the next digit goes
    int selected = 0; // characters selected from the caret: the part the next digit replaces
    int part = 0; // the part the next digit goes into
};

Typing typeInto(const QDate &base, int part, const QString &typed, const QDate &today);

// The part of a date text (0 to 2) a position in it falls in: the runs of separators
// before it counted.
int partAt(const QString &text, int pos);

// A text edited as any text is, its selection running from the anchor to the caret: what
// is selected is what the next key replaces.
struct EditedText {
    QString text;
    int anchor = 0;
    int caret = 0;

    int selectionStart() const { return std::min(anchor, caret); }
    int selectionLength() const { return std::abs(caret - anchor); }
    void insert(const QString &keys);
    void backspace();
    void deleteForward();
    // The caret to `to`, the selection kept from the anchor when extending; without it a
    // selection collapses to the side moved to.
    void moveTo(int to, bool extend);
    void step(int by, bool extend);
    void selectAll();
    // The caret at `pos`, and the digits around it selected: the part under a click.
    void selectPartAt(int pos);
};

} // namespace typeddate
