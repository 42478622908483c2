#include "EveryWindowFixture.h"
#include "RandomKeeper.h"
#include "TypingKeeper.h"

#include "issues/FrmProductOut.h"
#include "platform/Convert.h"
#include "widgets/DatePicker.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Random keeper sequences played on the line of 常规出库 inside the main window. Whatever the
// keys, a save stores the line the fields show as 出库 is pressed, from the lot chosen last,
// and takes that much from the lot; or a check refuses it, or a question answered so stops
// it, and nothing is stored. A figure in the quantity or price field changes only as the
// keeper types it, chooses another reagent or lot, or as a save refuses it or stores the
// line. Every box is really shown and answered by the keeper. A failure names its seed and
// keys; ISSUE_KEYS_SEED=n plays that sequence alone.
namespace {

using Boxes = TypingKeeper::Boxes;
using platform::Answer;
namespace convert = platform::convert;

constexpr int kSequences = 160;
constexpr unsigned kFirstSeed = 67067;

// Where the focus is: the entry fields by their index, then the date and the save button.
enum Place { Number, Department, Claimant, Reagent, Quantity, Price, Date, Save, Elsewhere };
constexpr int kFields = 6;
using Texts = std::array<QString, kFields>;

const char *const kPlaceNames[] = {"number", "department", "claimant", "reagent", "quantity", "price", "date", "出库"};

// The keeper's steps.
enum class Act { Type, Backspace, Move, Tab, BackTab, Enter, Space, AltS, F6, ClickField, ClickRow };

const QString kExpired = QStringLiteral("试剂已过期！");
const QString kOddNumber = QStringLiteral("检测到不标准的出库单号");
const QString kNoReagent = QStringLiteral("试剂名称不能为空");
const QString kAddName = QStringLiteral("添加新的认领");

// A figure as its field shows it once a save checked it, to the cent.
std::optional<double> shownChecked(const QString &text)
{
    const std::optional<double> typed = convert::parseNumber(text.trimmed());
    return typed ? convert::parseNumber(convert::standard(*typed)) : std::nullopt;
}

// The same figure to the cent (a save shows the figures it checks to the cent), or the same text.
bool sameFigure(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const std::optional<double> x = shownChecked(a);
    const std::optional<double> y = shownChecked(b);
    return x && y && *x == *y;
}

bool hasRecord(const FlexGrid *list)
{
    return list->Rows() >= 2 && list->Cols() >= 2 && !list->TextMatrix(1, 0).isEmpty();
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// What the keeper does, chosen at random.
class Keeper : public RandomKeeper {
public:
    using RandomKeeper::RandomKeeper;

    // What he types in the field he is in: codes in lower case, figures, now and then one
    // the checks refuse or a name no register holds.
    QString text(Place at)
    {
        const char *numbers[] = {"20260115001", "2026011500"};
        const char *departments[] = {"jyk", "jzk", "j", "qqq"};
        const char *claimants[] = {"zs", "ls", "qqq"};
        const char *reagents[] = {"xjys", "xxbjs", "a1234", "x", "js", "xj", "99999", "zzz"};
        const char *quantities[] = {"1", "2", "3", "0.5", "1.25", "2.5", "4", "1", "2", "12", "100", "0", "abc", "-1"};
        const char *prices[] = {"5", "8.5", "12", "20.25", "0", "abc"};
        switch (at) {
        case Number: return QLatin1String(pick(numbers));
        case Department: return QLatin1String(pick(departments));
        case Claimant: return QLatin1String(pick(claimants));
        case Reagent: return QLatin1String(pick(reagents));
        case Quantity: return QLatin1String(pick(quantities));
        case Price: return QLatin1String(pick(prices));
        default: return {};
        }
    }

};

// A step that fits where the focus is: on 出库 he presses it or goes back; in the fields he
// types, moves through the pick list in a look-up field, walks forward from the number and
// back from the claimant on (Shift+Tab from the department would leave the line's fields).
// He seldom saves a line with no reagent.
Act choose(Keeper &k, Place at, bool listed, bool noReagent)
{
    for (;;) {
        const int what = k.below(100);
        Act a;
        if (at == Save)
            a = what < 40 ? Act::Enter : what < 50 ? Act::Space : what < 80 ? Act::BackTab : Act::AltS;
        else
            a = what < 33   ? Act::Type
                : what < 37 ? Act::Backspace
                : what < 47 ? Act::Move
                : what < 62 ? Act::Tab
                : what < 71 ? Act::BackTab
                : what < 85 ? Act::Enter
                : what < 91 ? Act::AltS
                : what < 94 ? Act::ClickField
                : what < 97 ? Act::ClickRow
                            : Act::F6;
        const bool saves = a == Act::AltS || (at == Save && (a == Act::Enter || a == Act::Space));
        const bool fits = ((a != Act::Type && a != Act::Backspace) || at != Date)
                          && (a != Act::Move || at == Department || at == Claimant || at == Reagent)
                          && (a != Act::BackTab || (at != Number && at != Date && at != Department))
                          && (a != Act::ClickRow || listed) && (!saves || !noReagent || k.chance(25));
        if (fits)
            return a;
    }
}

// A lot of the store as the sequences start from it.
struct Lot {
    qint32 reagent = 0;
    QString batch;
    QString receipt;
    QString name;
    QDate expiry;
};

// The fields as 出库 was pressed, the lot chosen last and what it held then.
struct Press {
    Texts shown;
    QString lot;
    std::optional<double> held; // none: the lot is gone
    qsizetype boxes = 0;        // the boxes raised before the press
};

// What the keeper knows of the line: the lot it has, chosen last, and the lot and text the
// reagent field's last take left there.
struct Choice {
    QString lot;
    std::optional<std::pair<QString, QString>> took;

    void take(const QString &lotId, const QString &name)
    {
        lot = lotId;
        took = {lotId, name};
    }
};

// A step done: the field typed in, the row of the list pressed.
struct Step {
    Place typedIn = Elsewhere;
    int row = 0;
};

// What a press of 出库 came to.
struct Outcome {
    bool stored = false;
    bool listed = false; // a refused empty reagent lists every lot, the first taken
    int refused = -1;    // the field a refusal sent the keeper to
};

class IssueKeySequencesTest : public EveryWindowFixture {
protected:
    void SetUp() override
    {
        EveryWindowFixture::SetUp();
        // An expired lot of the serum, listed first; a lot below one unit of the counter.
        db().exec(QStringLiteral("UPDATE shijikucun SET 有效期='2026-01-10' WHERE 库存ID=?"), {serumEarly});
        lot(counter, 0.5, QDate(2026, 5, 31), 12.5, QStringLiteral("C0"));
        // The window proposes 检验科 and 张三 from the latest line, and the serum's quantity.
        issueFrom(serumLate, 1);
        for (const dao::Row &r :
             db().select(QStringLiteral("SELECT 库存ID, shijikucun.试剂ID, 批号, 入库ID, 品名, 有效期 FROM shijikucun "
                                        "INNER JOIN shijijibenxinxi ON shijijibenxinxi.试剂ID = shijikucun.试剂ID"))
                 .rows)
            lots[r.text(0)] = {r[1].toInt(), r.text(2), r.text(3), r.text(4), r[5].toDate()};
        db().exec(QStringLiteral("CREATE TEMP TABLE lots0 AS SELECT * FROM shijikucun"));
        lines0 = db().scalar(QStringLiteral("SELECT MAX(登记ID) FROM shijibiandongdengji")).toLongLong();
        departments0 = db().scalar(QStringLiteral("SELECT MAX(认领部门ID) FROM renlingbumen")).toLongLong();
        claimants0 = db().scalar(QStringLiteral("SELECT MAX(认领人ID) FROM renlingren")).toLongLong();
    }

    // Every sequence starts from the same store.
    void restore()
    {
        db().exec(QStringLiteral("DELETE FROM shijikucun"));
        db().exec(QStringLiteral("INSERT INTO shijikucun SELECT * FROM temp.lots0"));
        db().exec(QStringLiteral("DELETE FROM shijibiandongdengji WHERE 登记ID>?"), {lines0});
        db().exec(QStringLiteral("DELETE FROM renlingbumen WHERE 认领部门ID>?"), {departments0});
        db().exec(QStringLiteral("DELETE FROM renlingren WHERE 认领人ID>?"), {claimants0});
    }

    std::optional<double> held(const QString &lotId)
    {
        const QVariant q = db().scalar(QStringLiteral("SELECT 数量 FROM shijikucun WHERE 库存ID=?"), {lotId});
        return q.isNull() ? std::nullopt : std::optional<double>(q.toDouble());
    }

    qint64 lines() { return count(QStringLiteral("shijibiandongdengji")); }

    Texts texts() const
    {
        Texts t;
        for (int i = 0; i < kFields; ++i)
            t[size_t(i)] = w->CmbField[size_t(i)]->currentText();
        return t;
    }

    Place place() const
    {
        for (int i = 0; i < kFields; ++i)
            if (focusIn(w->CmbField[size_t(i)]))
                return Place(i);
        if (focusIn(w->DTPrq))
            return Date;
        return QApplication::focusWidget() == w->CmdSave ? Save : Elsewhere;
    }

    // Does a step that fits where the focus is.
    Step perform(Keeper &k, Place at, bool noReagent, TypingKeeper &keeper, std::string &keys);
    // The boxes a press raised, with their answers, and the line it stored or not.
    Outcome checkPress(const Press &p, const QList<platform::MessageBoxSpec> &boxes, const QList<Answer> &answers,
                       qint64 linesBefore);
    // The line stored by the press, checked against what the fields showed.
    void checkLine(const Press &p, bool expiredAsked, bool numberAsked);
    // Plays one sequence; false once a check failed.
    bool play(unsigned seed);

    FrmProductOut *w = nullptr;
    std::map<QString, Lot> lots;
    qint64 lines0 = 0, departments0 = 0, claimants0 = 0;
};

void IssueKeySequencesTest::checkLine(const Press &p, bool expiredAsked, bool numberAsked)
{
    const dao::Result line = db().select(
        QStringLiteral("SELECT 变动标志, 单号, 试剂ID, 批号, 入库ID, 数量, 单价, 认领部门, 认领人 FROM shijibiandongdengji "
                       "WHERE 登记ID=(SELECT MAX(登记ID) FROM shijibiandongdengji)"));
    ASSERT_EQ(line.size(), 1);
    const dao::Row &r = line[0];
    ASSERT_TRUE(lots.count(p.lot)) << "stored with no lot chosen";
    const Lot &lot = lots.at(p.lot);
    EXPECT_EQ(r[0].toInt(), 2);
    EXPECT_EQ(r[1].toLongLong(), p.shown[Number].trimmed().toLongLong());
    EXPECT_EQ(utf8(p.shown[Reagent]), utf8(lot.name)) << "the field showed another reagent than the lot's";
    EXPECT_EQ(r[2].toInt(), lot.reagent);
    EXPECT_EQ(utf8(r.text(3)), utf8(lot.batch));
    EXPECT_EQ(utf8(r.text(4)), utf8(lot.receipt));
    const std::optional<double> quantity = shownChecked(p.shown[Quantity]);
    const std::optional<double> price = shownChecked(p.shown[Price]);
    ASSERT_TRUE(quantity && price) << "stored from a quantity or price the checks refuse";
    EXPECT_GT(*quantity, 0) << "stored a quantity the checks refuse";
    EXPECT_TRUE(p.held && *quantity <= *p.held) << "stored more than the lot held";
    EXPECT_DOUBLE_EQ(r[5].toDouble(), *quantity);
    EXPECT_DOUBLE_EQ(r[6].toDouble(), *price);
    EXPECT_EQ(utf8(r.text(7)), utf8(p.shown[Department].trimmed()));
    EXPECT_EQ(utf8(r.text(8)), utf8(p.shown[Claimant].trimmed()));
    EXPECT_EQ(expiredAsked, lot.expiry <= today()) << "the expired question";
    EXPECT_EQ(numberAsked, p.shown[Number].size() != 11) << "the number question";
    // The lot holds that much less; emptied, it is gone.
    const double left = p.held.value_or(0) - *quantity;
    const std::optional<double> now = held(p.lot);
    if (std::abs(left) < 1e-9) {
        EXPECT_FALSE(now) << "the emptied lot stays with " << now.value_or(0);
    } else {
        ASSERT_TRUE(now) << "the lot is gone, " << left << " left";
        EXPECT_NEAR(*now, left, 1e-9);
    }
}

Step IssueKeySequencesTest::perform(Keeper &k, Place at, bool noReagent, TypingKeeper &keeper, std::string &keys)
{
    FlexGrid *list = w->GridTip;
    QWidget *to = QApplication::focusWidget();
    Step step;
    switch (choose(k, at, hasRecord(list), noReagent)) {
    case Act::Type: {
        const QString text = k.text(at);
        keys += " \"" + utf8(text) + "\"";
        keeper.type(text);
        step.typedIn = at;
        break;
    }
    case Act::Backspace:
        keys += " Backspace";
        QTest::keyClick(to, Qt::Key_Backspace);
        step.typedIn = at;
        break;
    case Act::Move: {
        const bool down = k.chance(70);
        keys += down ? " Down" : " Up";
        QTest::keyClick(to, down ? Qt::Key_Down : Qt::Key_Up);
        break;
    }
    case Act::Tab:
        keys += " Tab";
        keeper.type(QStringLiteral("\t"));
        break;
    case Act::BackTab:
        keys += " Shift+Tab";
        QTest::keyClick(to, Qt::Key_Tab, Qt::ShiftModifier);
        break;
    case Act::Enter:
        keys += " Enter";
        keeper.type(QStringLiteral("\n"));
        break;
    case Act::Space:
        keys += " Space";
        keeper.type(QStringLiteral(" "));
        break;
    case Act::AltS:
        keys += " Alt+S";
        keeper.type(TypingKeeper::accessKey('s'));
        break;
    case Act::F6:
        keys += " F6";
        QTest::keyClick(to, Qt::Key_F6);
        break;
    case Act::ClickField: {
        const Place targets[] = {Department, Claimant, Reagent, Quantity, Price, Save};
        const Place target = k.pick(targets);
        keys += " click-" + std::string(kPlaceNames[target]);
        if (target == Save)
            QTest::mouseClick(w->CmdSave, Qt::LeftButton);
        else
            QTest::mouseClick(w->CmbField[size_t(target)]->lineEdit(), Qt::LeftButton);
        break;
    }
    case Act::ClickRow:
        // A press on the name in a row of the list takes the row, whatever it lists.
        step.row = 1 + k.below(qMin(list->Rows() - 1, 5));
        keys += " click-row" + std::to_string(step.row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(step.row - 1, qMin(3, list->Cols() - 1))).center());
        EXPECT_EQ(list->Row(), step.row) << "the press took another row";
        break;
    }
    keeper.settle();
    return step;
}

Outcome IssueKeySequencesTest::checkPress(const Press &p, const QList<platform::MessageBoxSpec> &boxes,
                                          const QList<Answer> &answers, qint64 linesBefore)
{
    Outcome o;
    bool stopped = false, expiredAsked = false, numberAsked = false;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const QString &text = boxes.at(i).text;
        if (text.startsWith(kExpired)) {
            expiredAsked = true;
            stopped = stopped || answers.value(i) == Answer::No;
        } else if (text.startsWith(kOddNumber)) {
            numberAsked = true;
            stopped = stopped || answers.value(i) == Answer::Yes;
        } else if (boxes.at(i).buttons == platform::Buttons::YesNo) {
            ADD_FAILURE() << "a question on a save: " << utf8(text);
        } else {
            stopped = true;
            o.listed = text.startsWith(kNoReagent);
            o.refused = place();
        }
    }
    const qint64 added = lines() - linesBefore;
    if (stopped) {
        EXPECT_EQ(added, 0) << "stored though refused or stopped by its answer";
    } else {
        EXPECT_EQ(added, 1) << "a save that passed every check stored nothing";
        o.stored = added == 1;
        if (o.stored)
            checkLine(p, expiredAsked, numberAsked);
    }
    return o;
}

bool IssueKeySequencesTest::play(unsigned seed)
{
    Keeper k(seed);
    std::string keys;
    const auto failed = [&] {
        if (!HasFailure())
            return false;
        ADD_FAILURE() << "seed " << seed << " (ISSUE_KEYS_SEED=" << seed << "), keys:" << keys;
        return true;
    };
    restore();
    w = qobject_cast<FrmProductOut *>(open(8, "FrmProductOut"));
    EXPECT_NE(w, nullptr);
    if (!w)
        return false;
    if (k.chance(15)) {
        keys += " [number 2026011500]";
        w->CmbField[Number]->setEditText(QStringLiteral("2026011500"));
    }
    w->CmbField[Reagent]->setFocus(Qt::TabFocusReason);
    FlexGrid *list = w->GridTip;

    TypingKeeper keeper(Boxes::Shown);
    QList<Answer> answers; // to each box raised, in order
    keeper.setAnswers([&](const platform::MessageBoxSpec &box) {
        if (box.buttons != platform::Buttons::YesNo) {
            answers << Answer::Ok;
            keys += " [Enter]";
            return QStringLiteral("\n");
        }
        const int a = k.below(10);
        answers << (a < 6 ? Answer::Yes : Answer::No);
        keys += a < 6 ? " [是]" : a < 8 ? " [否]" : " [Esc]";
        return QString::fromLatin1(a < 6 ? "y" : a < 8 ? "n" : "\x1b");
    });

    Choice line;
    std::optional<Press> press;
    std::function<void()> pressed;
    QObject scope; // ends the connection before what it reads
    QObject::connect(w->CmdSave, &QPushButton::pressed, &scope, [&] { pressed(); });

    // He starts on the reagent, most often with a code.
    const int steps = 8 + k.below(25);
    for (int s = 0; s < steps; ++s) {
        const Place at = place();
        EXPECT_NE(at, Elsewhere) << "the focus left the line for "
                                 << utf8(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                     : QStringLiteral("no control"));
        if (failed())
            break;
        const Texts before = texts();
        const qsizetype boxes = keeper.boxes().size();
        const qint64 linesBefore = lines();
        // Leaving the reagent field chooses anew unless its text and the list's current lot
        // are still those its last take left.
        const bool listsLots = list->Tag() == QStringLiteral("Inventory") && hasRecord(list);
        const int row = qMax(1, list->Row());
        const QString rowLot = listsLots ? list->TextMatrix(row, 0) : QString();
        const QString rowName = listsLots ? list->TextMatrix(row, 3) : QString();
        const bool choosing = at == Reagent && listsLots
                              && (!line.took || line.took->first != rowLot || line.took->second != before[Reagent]);
        bool left = false;
        const auto leave = [&] {
            if (!left && choosing)
                line.take(rowLot, rowName);
            left = true;
        };
        press.reset();
        pressed = [&] {
            if (at == Reagent)
                leave();
            press = Press{texts(), line.lot, held(line.lot), keeper.boxes().size()};
        };

        Step step;
        if (s == 0 && at == Reagent && k.chance(80)) {
            const QString code = k.text(Reagent);
            keys += " \"" + utf8(code) + "\"";
            keeper.type(code);
            step.typedIn = Reagent;
        } else {
            step = perform(k, at, before[Reagent].isEmpty(), keeper, keys);
        }
        if (step.typedIn == Reagent)
            line.took.reset(); // a search: leaving takes again
        if (step.row > 0) {
            left = true; // the press took the row, and the leave nothing more
            if (list->Tag() == QStringLiteral("Inventory"))
                line.take(list->TextMatrix(step.row, 0), list->TextMatrix(step.row, 3));
        }
        if (at == Reagent && place() != Reagent)
            leave();
        EXPECT_EQ(keeper.boxes().size(), answers.size()) << "a box answered by keys typed for the window";
        const Texts after = texts();
        const QList<platform::MessageBoxSpec> raised = keeper.boxes().mid(boxes);

        // Only a department or claimant the register lacks asks anything before a save.
        const qsizetype leaveBoxes = press ? press->boxes - boxes : raised.size();
        for (qsizetype i = 0; i < leaveBoxes; ++i)
            EXPECT_TRUE((at == Department || at == Claimant) && raised.at(i).text.startsWith(kAddName))
                << "a box on a leave: " << utf8(raised.at(i).text);
        Outcome outcome;
        if (press) {
            // The press itself changes a figure only as its leave chooses another lot.
            if (!(choosing && left)) {
                EXPECT_EQ(utf8(press->shown[Quantity]), utf8(before[Quantity])) << "the press changed the quantity";
                EXPECT_EQ(utf8(press->shown[Price]), utf8(before[Price])) << "the press changed the price";
            }
            outcome = checkPress(*press, raised.mid(leaveBoxes), answers.mid(press->boxes), linesBefore);
        } else {
            EXPECT_EQ(lines(), linesBefore) << "stored with no press of 出库";
        }

        // A figure changes only as the keeper types it or chooses another reagent or lot, or
        // as a save refuses it or stores the line.
        const bool chose = (choosing && left) || step.row > 0 || step.typedIn == Reagent || outcome.listed
                           || outcome.stored;
        for (const Place f : {Quantity, Price}) {
            const QString &was = before[size_t(f)];
            const QString &is = after[size_t(f)];
            if (chose || step.typedIn == f || (outcome.refused == f && is.isEmpty()))
                continue;
            EXPECT_TRUE(sameFigure(was, is)) << (f == Quantity ? "the quantity " : "the price ") << utf8(was)
                                             << " became " << utf8(is);
        }
        if (outcome.listed && hasRecord(list)) {
            const int first = qMax(1, list->Row());
            line.take(list->TextMatrix(first, 0), list->TextMatrix(first, 3));
        }
        if (failed())
            break;
    }
    pressed = [] {};
    const bool passed = !HasFailure();
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(p)) {
            frame->close();
            break;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = nullptr;
    return passed;
}

TEST_F(IssueKeySequencesTest, ASaveStoresTheLineShownAndAFigureTypedStaysUntilAnotherLotIsChosen)
{
    const QByteArray only = qgetenv("ISSUE_KEYS_SEED");
    if (!only.isEmpty()) {
        play(only.toUInt());
        return;
    }
    for (int i = 0; i < kSequences; ++i)
        if (!play(kFirstSeed + unsigned(i)))
            return;
}

} // namespace
