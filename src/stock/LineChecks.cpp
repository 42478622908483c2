/*
 * Builds the refusals that the document windows' line checks return, where each check gives
 * nothing when its text passes. The quantity and price checks use consecutive step numbers, one
 * for each way the text can fail. `firstRefusalFrom` runs a line's checks in screen order, so a
 * save that resumes after a question starts again at the right step.
 */
#include "LineChecks.h"

#include "platform/Convert.h"

namespace stock {

namespace convert = platform::convert;

namespace {

// Fills only the step, message and focus. Every other field keeps its default, so the result is a
// plain box that leaves the field as typed.
Refusal refusal(int step, const QString &message, int field)
{
    Refusal r;
    r.step = step;
    r.message = message;
    r.focus = field;
    return r;
}

// Like `refusal`, but it also lists the field as emptied, so the window clears what was typed.
Refusal emptying(int step, const QString &message, int field)
{
    Refusal r = refusal(step, message, field);
    r.emptied = {field};
    return r;
}

} // namespace

std::optional<Refusal> requiredRefusal(int step, const QString &text, int field, const QString &message,
                                       bool listChoices)
{
    if (!text.trimmed().isEmpty())
        return std::nullopt;
    Refusal r = refusal(step, message, field);
    r.listChoices = listChoices;
    return r;
}

std::optional<Refusal> quantityRefusal(int step, const QString &text, int field, MovementFlag kind)
{
    if (text.trimmed().isEmpty())
        return refusal(step, QStringLiteral("数量不能为空！"), field);
    // Checks that the trimmed text parses at all. The next check uses the value once written
    // "Standard", so "0.004" parses here but reads as 0.00 there and is refused at `step` + 2.
    if (!convert::parseNumber(text.trimmed()))
        return emptying(step + 1, QStringLiteral("请输入阿拉伯数字！"), field);
    if (convert::parseNumber(standardText(text)).value_or(0) <= 0)
        return emptying(step + 2, kindWord(kind) + QStringLiteral("数量必须大于零！"), field);
    return std::nullopt;
}

std::optional<Refusal> stockRefusal(int step, double lotQuantity, const QString &quantityText, int field,
                                    MovementFlag kind)
{
    const double quantity = convert::parseNumber(standardText(quantityText)).value_or(0);
    // The difference is rounded to four decimals, so a floating-point excess such as -0.00001
    // counts as zero and passes. For example, lot 2.5 with quantity 3 leaves -0.5 and is refused.
    if (convert::roundTo(lotQuantity - quantity, 4) >= 0)
        return std::nullopt;
    Refusal r = emptying(step,
                         QStringLiteral("当前库存数量为：") + convert::doubleText(lotQuantity) + QStringLiteral("，") +
                             kindWord(kind) + QStringLiteral("数量不能大于库存数量！"),
                         field);
    r.icon = platform::Icon::Exclamation;
    return r;
}

std::optional<Refusal> priceRefusal(int step, const QString &text, int field, const QString &emptyMessage)
{
    if (text.trimmed().isEmpty())
        return refusal(step, emptyMessage, field);
    if (!convert::parseNumber(text.trimmed()))
        return emptying(step + 1, QStringLiteral("请输入阿拉伯数字！"), field);
    return std::nullopt;
}

std::optional<Refusal> amountRefusal(int step, const QString &quantityText, const QString &priceText, int field)
{
    const auto saved = [](const QString &text) { return convert::parseNumber(standardText(text)).value_or(0); };
    try {
        // Multiplies the values as they would be saved, and only an overflow refuses. The message
        // stays empty and `failure` carries the exception for the common error box.
        convert::Currency::product(saved(quantityText), saved(priceText));
        return std::nullopt;
    } catch (const convert::Overflow &) {
        Refusal r = refusal(step, QString(), field);
        r.failure = std::current_exception();
        return r;
    }
}

std::optional<Refusal> documentNumberQuestion(int step, const QString &untrimmed, int field, MovementFlag kind)
{
    // Counts untrimmed characters, so eleven digits with a trailing blank make twelve and the
    // question is asked.
    if (untrimmed.size() == 11)
        return std::nullopt;
    const QString word = kindWord(kind);
    Refusal r = refusal(step,
                        QStringLiteral("检测到不标准的") + word + QStringLiteral("单号！\n\n标准") + word +
                            QStringLiteral("单号是4位年＋2位月＋2位日＋3位编号，共11位，修改？"),
                        field);
    r.question = true;
    r.icon = platform::Icon::Question;
    r.title = QStringLiteral("提示");
    return r;
}

std::optional<Refusal> firstRefusalFrom(std::span<const StepCheck> checks, int from, int lastStep)
{
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // A check covers steps up to the one before the next check's first step. With starts 0, 3,
        // 5, `lastStep` 6 and `from` 4, the first check is skipped, and the second runs but its
        // step-3 refusal is ignored.
        const int last = i + 1 < checks.size() ? checks[i + 1].first - 1 : lastStep;
        if (last < from)
            continue;
        std::optional<Refusal> r = checks[i].second();
        if (r && r->step >= from)
            return r;
    }
    return std::nullopt;
}

QString standardText(const QString &typed)
{
    // Empty or unparsable text becomes the "Standard" text of zero.
    return convert::standard(convert::parseNumber(typed.trimmed()).value_or(0));
}

} // namespace stock
