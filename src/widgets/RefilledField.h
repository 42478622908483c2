#pragma once

class QWidget;

// Gives the focus to a field the program sends the keeper to (a list button's first record,
// a picker's choice, a refusal, F5 or F6) with its whole text selected, as Tab into it
// selects it: the code or figure the keeper types next replaces the text instead of joining
// it ("急诊室ljs"). The selection holds while the focus settles (a box that just closed gives
// the window back its focus a moment later, through Qt's focus shuffle), until the keeper
// types, clicks or moves on. A field without a line of text (a date picker) is entered as
// by Tab, also from within it: typing begins on its first part.
void focusRefilled(QWidget *field);
