#pragma once

class QLineEdit;

// Makes box a password box as every one of the program's is: what is typed shows as "*",
// one for each character, whatever the desktop style would draw.
void makePasswordBox(QLineEdit *box);
