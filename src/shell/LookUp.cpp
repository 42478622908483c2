/*
 * Turns the text typed into registered combo boxes into queries that fill one shared grid, and
 * copies the grid's current row back into a field. addField connects each field's edits to search,
 * which sorts the text with lookUpKey and calls fill with the matching query of the field's kind;
 * fill sets the grid's Tag to that kind's tag. Leaving a field, which eventFilter sees, or a press
 * on the grid calls TipGet. TipGet finds the entry by the grid's Tag and either takes the current
 * row or applies the kind's rule for text the list lacks. Each entry's took records the last take,
 * so leaving again with the same text and row takes nothing.
 */
#include "LookUp.h"

#include "ModBase.h"
#include "ModData.h"
#include "dao/Collation.h"
#include "dao/Database.h"
#include "platform/CodePage936.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "widgets/FieldLeave.h"
#include "widgets/FlexGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

LookUpKey lookUpKey(const QString &text, bool barcodes)
{
    // The exact single blank is tested before trimming, since trimming turns it into the empty
    // text that asks for nothing.
    if (text == QStringLiteral(" "))
        return {LookUpSearch::All, QString()};
    const QString key = text.trimmed().toUpper();
    if (key.isEmpty())
        return {};
    // With barcodes, "12345" is numeric and five long, so it is a barcode. "1234" is too short and
    // falls through: its first character is single-byte, so it is a pinyin search.
    if (barcodes && key.size() >= 5 && platform::convert::isNumeric(key))
        return {LookUpSearch::Barcode, key};
    // key is not empty here, so value(0) is its first code point; toUcs4 keeps a character outside
    // the BMP whole.
    const char32_t first = key.toUcs4().value(0);
    if (platform::cp936::isDoubleByte(first))
        return {LookUpSearch::Name, key};
    return {LookUpSearch::Pinyin, key};
}

// The grid is this object's parent, so it is deleted with the grid.
LookUp::LookUp(FlexGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    // The list is for the mouse: the field being typed in keeps the focus.
    m_grid->setFocusPolicy(Qt::NoFocus);
    connect(m_grid, &FlexGrid::MouseDown, this, [this] { pressed(); });
}

void LookUp::addField(QComboBox *field, LookUpKind kind)
{
    field->setEditable(true);
    // The filter watches the combo box itself; eventFilter finds its entry by that object.
    field->installEventFilter(this);
    // Typed text, pasted text and text an input method commits all search.
    connect(field->lineEdit(), &QLineEdit::textEdited, this, [this, field] { search(field); });
    // Another text set into the field ends what the take left: leaving then takes again.
    connect(field, &QComboBox::editTextChanged, this, [this, field](const QString &text) {
        // take() clears took before it sets the text and records took after, so its own
        // setEditText finds took empty here and does not drop the new take.
        Entry *e = entryOf(field);
        if (e && e->took && e->took->text != text)
            e->took.reset();
    });
    // Entries are stored by value in a vector, so a pointer from entryOf or entryOfTag holds only
    // until the next addField grows it.
    m_entries.push_back({field, std::move(kind), std::nullopt});
}

LookUp::Entry *LookUp::entryOf(const QObject *field)
{
    for (Entry &e : m_entries)
        if (e.field == field)
            return &e;
    return nullptr;
}

LookUp::Entry *LookUp::entryOfTag(const QString &tag)
{
    // An empty tag matches no field, so a list filled under an empty tag is never taken into a
    // field.
    if (tag.isEmpty())
        return nullptr;
    for (Entry &e : m_entries)
        if (e.kind.tag == tag)
            return &e;
    return nullptr;
}

void LookUp::listAndTakeFirst(const QString &tag, const QString &sql, const QVariantList &params)
{
    showList(tag, sql, params);
    // The take goes to the field whose kind has this tag; with no such field TipGet does nothing.
    if (hasRecord())
        TipGet();
}

bool LookUp::hasRecord() const
{
    // Row 0 is the header and column 0 holds the key, so a record needs a second row and a
    // non-empty key in it.
    return m_grid->Rows() >= 2 && m_grid->Cols() >= 2 && !m_grid->TextMatrix(1, 0).isEmpty();
}

void LookUp::fill(const LookUpKind &kind, const QString &sql, const QVariantList &params)
{
    ModData::OpenDB();
    dao::Database *db = ModBase::DB();
    // With no connection, for example when DBFile is blank, the grid keeps its old rows and its
    // old Tag.
    if (!db)
        return;
    // Stepped into the grid: a list of every lot holds tens of thousands of rows.
    m_grid->setRedraw(false);
    try {
        m_grid->Fill(*db, sql, params);
    } catch (...) {
        // Redraw is turned back on before rethrowing, so a failed query does not leave the grid
        // frozen.
        m_grid->setRedraw(true);
        throw;
    }
    m_grid->setColWidths(kind.widths);
    m_grid->setRedraw(true);
    // The tag is set only after a fill that succeeded; TipGet, pressed and eventFilter match
    // fields against it.
    m_grid->setTag(kind.tag);
    widenSelection();
}

void LookUp::showList(const QString &tag, const QString &sql, const QVariantList &params)
{
    if (const Entry *e = entryOfTag(tag)) {
        fill(e->kind, sql, params);
        return;
    }
    // A tag no field registered gets default column widths.
    LookUpKind bare;
    bare.tag = tag;
    fill(bare, sql, params);
}

void LookUp::search(QComboBox *field)
{
    Entry *e = entryOf(field);
    if (!e)
        return;
    // A text typed over the take, even the same one, is a new choice: leaving takes again.
    e->took.reset();
    try {
        const LookUpKind &kind = e->kind;
        // Barcode searches are offered only to kinds that have a barcode query.
        const LookUpKey k = lookUpKey(field->currentText(), !kind.barcodeSql.isEmpty());
        switch (k.search) {
        case LookUpSearch::None:
            return;
        case LookUpSearch::All:
            // The blank is cleared first, so the field does not keep it while the whole list
            // shows.
            if (kind.blankEmptiesField)
                field->setEditText(QString());
            fill(kind, kind.allSql, {});
            break;
        case LookUpSearch::Barcode:
            fill(kind, kind.barcodeSql, {k.key});
            break;
        case LookUpSearch::Pinyin:
            fill(kind, kind.pinyinSql, {dao::likeContains(k.key)});
            break;
        case LookUpSearch::Name:
            fill(kind, kind.nameSql, {dao::likeContains(k.key)});
            break;
        }
        // This runs only after a query ran; an empty text has already returned.
        if (kind.searched)
            kind.searched();
    } catch (...) {
        // Failures of a search go to the common error box and never back into Qt's signal.
        ModBase::ShowErr();
    }
}

void LookUp::TipGet()
{
    try {
        // The grid's Tag, not the focus, decides which field takes the record.
        Entry *e = entryOfTag(m_grid->Tag());
        if (!e)
            return;
        if (hasRecord())
            take(*e);
        else
            missing(*e);
    } catch (...) {
        ModBase::ShowErr();
    }
}

int LookUp::currentRow() const
{
    // A current row of 0 (the header) or less counts as the first record.
    return qMax(1, m_grid->Row());
}

bool LookUp::holdsItsTake(const Entry &e) const
{
    // Only the key of the current row is compared here; a change of text already dropped took in
    // the editTextChanged handler.
    return e.took && hasRecord() && e.took->key == m_grid->TextMatrix(currentRow(), 0);
}

void LookUp::take(Entry &e)
{
    // Cleared first, so a taken callback that throws leaves no take recorded.
    e.took.reset();
    const int r = currentRow();
    QStringList row;
    for (int c = 0; c < m_grid->Cols(); ++c)
        row.append(m_grid->TextMatrix(r, c));
    // value() gives empty text when takeColumn lies past the last column.
    e.field->setEditText(row.value(e.kind.takeColumn));
    if (e.kind.taken)
        e.kind.taken(row);
    // Remembered once the take is whole: one that failed half-way is tried again on leaving.
    e.took = Took{row.value(0), e.field->currentText()};
}

void LookUp::missing(const Entry &e)
{
    const QString name = e.field->currentText().trimmed();
    if (name.isEmpty())
        return;
    const LookUpKind &kind = e.kind;
    switch (kind.missing) {
    case LookUpKind::Missing::Keep:
        return;
    case LookUpKind::Missing::Empty:
        e.field->setEditText(QString());
        return;
    case LookUpKind::Missing::Offer:
        break;
    }
    // offerQuestion gets the trimmed name in place of %1.
    if (platform::msgBox(kind.offerQuestion.arg(name), platform::Buttons::YesNo, platform::Icon::Question)
        != platform::Answer::Yes) {
        if (kind.noEmptiesField)
            e.field->setEditText(QString());
        return;
    }
    // The new name and its pinyin code are kept in ModBase, where other code can read them.
    ModBase::NewItemName = name;
    ModBase::NewItemPY = ModData::GetPY(name);
    ModData::OpenDB();
    dao::Database *db = ModBase::DB();
    if (!db)
        return;
    // The table and field names come from the kind and are joined into the text; only the two
    // values are bound.
    db->exec(QStringLiteral("INSERT INTO ") + kind.addTable + QStringLiteral(" (") + kind.addPinyinField
                 + QStringLiteral(", ") + kind.addNameField + QStringLiteral(") VALUES (?, ?)"),
             {ModBase::NewItemPY, ModBase::NewItemName});
    const qint64 key = db->lastInsertId();
    if (kind.added)
        kind.added(key);
    // The list shows the new record, so leaving the field again takes it instead of
    // offering the same name a second time.
    fill(kind, kind.nameSql, {dao::escapeLike(name)});
}

void LookUp::move(int delta)
{
    // Data rows run from 1 to Rows()-1. With Rows() of 4 and row 3 current, Down asks for row 4
    // and the row stays at 3.
    const int row = m_grid->Row() + delta;
    if (row >= 1 && row <= m_grid->Rows() - 1)
        m_grid->setRow(row);
    widenSelection();
}

void LookUp::widenSelection()
{
    // The selection runs from the current column to the last one, so the row shows as chosen.
    if (m_grid->Rows() >= 2)
        m_grid->setColSel(m_grid->Cols() - 1);
}

void LookUp::pressed()
{
    // A press on an empty list, or on one without a key in row 1, does nothing.
    if (!hasRecord())
        return;
    const Entry *e = entryOfTag(m_grid->Tag());
    TipGet();
    if (e && e->kind.nextAfterPress)
        e->kind.nextAfterPress->setFocus(Qt::MouseFocusReason);
}

bool LookUp::eventFilter(QObject *watched, QEvent *event)
{
    const Entry *e = entryOf(watched);
    if (!e)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            move(key->key() == Qt::Key_Up ? -1 : 1);
            // The arrow key is consumed, so the combo box does not also step through its own
            // items.
            return true;
        }
    } else if (m_grid->Tag() == e->kind.tag && leftForAnotherControl(e->field, event) && !holdsItsTake(*e)) {
        TipGet();
    }
    return false;
}

LookUpKind registerSearches(const QString &tag, const QString &select, const QString &nameField,
                            const QString &allOrder)
{
    LookUpKind k;
    k.tag = tag;
    // registerSearches("X", "SELECT a FROM t", "品名", "拼音码") gives an allSql of "SELECT a FROM t
    // ORDER BY 拼音码 COLLATE ZH". The pinyin and name queries each have one placeholder.
    k.allSql = select + QStringLiteral(" ORDER BY ") + allOrder + QStringLiteral(" COLLATE ZH");
    k.pinyinSql = select + QStringLiteral(" WHERE 拼音码 LIKE ? ESCAPE '\\' ORDER BY 拼音码 COLLATE ZH");
    k.nameSql = select + QStringLiteral(" WHERE ") + nameField + QStringLiteral(" LIKE ? ESCAPE '\\' ORDER BY ") +
                nameField + QStringLiteral(" COLLATE ZH");
    return k;
}

void offerToAdd(LookUpKind &kind, const QString &question, const QString &table, const QString &nameField)
{
    // Only the offer is set up here; noEmptiesField keeps whatever the caller gave it.
    kind.missing = LookUpKind::Missing::Offer;
    kind.offerQuestion = question;
    kind.addTable = table;
    kind.addPinyinField = QStringLiteral("拼音码");
    kind.addNameField = nameField;
}
