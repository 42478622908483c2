#pragma once

class QComboBox;

// Gives the focus to a field the program has just filled (a list button's first record, a
// picker's choice) with its whole text selected, as Tab into it selects it: the code the
// keeper types next replaces the name instead of joining it ("急诊室ljs"). The selection
// holds while the focus settles (a box that just closed gives the window back its focus a
// moment later, through Qt's focus shuffle), until the keeper types, clicks or moves on.
void focusRefilled(QComboBox *field);
