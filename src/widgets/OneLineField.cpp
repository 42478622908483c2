#include "OneLineField.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

namespace {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype firstBreak(const QString &text, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (isBreak(text.at(i)))
            return i;
    return -1;
}

class OneLineValidator : public QValidator {
public:
    OneLineValidator(const QValidator *inner, QLineEdit *field) : QValidator(field), m_inner(inner) {}

    State validate(QString &input, int &pos) const override
    {
        cut(input, pos);
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    // The text that came in ends at the cursor, and what the field held before has no break:
    // the new text loses everything from its first break on, the text after it stays.
    static void cut(QString &input, int &pos)
    {
        const qsizetype first = firstBreak(input);
        if (first < 0)
            return;
        if (first < pos && firstBreak(input, pos) < 0)
            input.remove(first, pos - first);
        else
            input.truncate(first);
        pos = int(std::min<qsizetype>(pos, first));
    }

    QPointer<const QValidator> m_inner;
};

} // namespace

void keepOneLine(QLineEdit *field)
{
    const QValidator *current = field->validator();
    if (dynamic_cast<const OneLineValidator *>(current))
        return;
    field->setValidator(new OneLineValidator(current, field));
}
