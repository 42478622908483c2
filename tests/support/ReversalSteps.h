#pragma once

#include "ScriptedDialogs.h"
#include "widgets/FlexGrid.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The first listed line of a reversal window clicked as a keeper picks it and reversed, the
// question answered Yes; the reversal button then waits for the next pick.
template <class Window>
void reverseFirstLine(Window &w, ScriptedDialogs &dialogs, const QString &question)
{
    const QRect cell = w.GridQ->visualRect(w.GridQ->model()->index(0, 3));
    QTest::mouseClick(w.GridQ->viewport(), Qt::LeftButton, {}, cell.center());
    dialogs.expect(question, platform::Answer::Yes);
    QTest::mouseClick(w.CmdChData, Qt::LeftButton);
    EXPECT_TRUE(dialogs.done());
    EXPECT_FALSE(w.CmdChData->isEnabled());
}
