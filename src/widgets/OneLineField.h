#pragma once

class QLineEdit;

// Keeps the field on one line: text that would bring a line break into it (LF, CR LF, CR,
// a Unicode line or paragraph separator) is taken up to its first break, as a one-line
// field of the desktop takes a pasted text. It holds for every way text comes in - Ctrl+V,
// the context menu, the middle button, a drop, an input method, the program - because Qt
// hands every change of a line edit to its validator before anyone hears of it. A
// validator the field already has goes on judging what is left.
void keepOneLine(QLineEdit *field);
