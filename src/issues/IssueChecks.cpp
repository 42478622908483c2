/*
 * Checks an issue or scrap line field by field and returns the first refusal or question, in the
 * step order the screen uses. firstIssueRefusal builds a table that pairs each first step with a
 * check over the entry's typed texts, passes it to stock::firstRefusalFrom with the caller's
 * starting step, then adds standard rewrites of the quantity and price for the fields the
 * refusal's step shows to have passed. Most checks come from the shared stock checks; the two
 * local helpers relax the quantity check and drop the expiry question for scrap lines.
 */
#include "IssueChecks.h"

#include "platform/Convert.h"
#include "stock/LineChecks.h"

namespace issues {

namespace {

using E = IssueEntry;

// Steps 6 and 7 fall inside the quantity check begun at 5, and step 10 inside the price check
// begun at 9, so they have no constants of their own.
constexpr int kStockStep = 8;
constexpr int kPriceStep = 9;
constexpr int kAmountStep = 11;
constexpr int kExpiredStep = 12;
constexpr int kNumberQuestionStep = 13;

// A scrap quantity is tested as typed: a positive one below 0.005 passes and is saved as 0.00.
std::optional<Refusal> quantityRefusal(const IssueEntry &entry)
{
    const QString &typed = entry.text[E::Quantity];
    std::optional<Refusal> r = stock::quantityRefusal(5, typed, E::Quantity, entry.kind);
    // Only a step-7 refusal of a scrap line is lifted, and only when the trimmed text reads as a
    // number above zero; text that is no number reads as 0 and keeps the refusal.
    if (r && r->step == 7 && entry.kind == stock::Scrap
        && platform::convert::parseNumber(typed.trimmed()).value_or(0) > 0)
        return std::nullopt;
    return r;
}

std::optional<Refusal> expiredQuestion(const IssueEntry &entry)
{
    // An expiry equal to today already counts as expired; only a later date, an invalid date or a
    // scrap line skips the question.
    if (entry.kind != stock::Issue || !entry.expiry.isValid() || entry.expiry > entry.today)
        return std::nullopt;
    Refusal r;
    r.step = kExpiredStep;
    r.message = QStringLiteral("试剂已过期！\n\n请勿使用过期试剂，建议使用“试剂报损”功能报损本条试剂\n\n确定出库？");
    r.title = QStringLiteral("出库日期：") + entry.date.toString(QStringLiteral("yyyy-MM-dd"));
    r.icon = platform::Icon::Exclamation;
    r.question = true;
    // Answering No stops the line, and No is also the default answer; focus then returns to the
    // reagent field.
    r.stopOn = platform::Answer::No;
    r.defaultAnswer = platform::Answer::No;
    r.focus = E::Reagent;
    return r;
}

} // namespace

std::optional<Refusal> claimRefusal(int step, const QString &text, int field)
{
    // Any field other than Department gets the claimant's message.
    return stock::requiredRefusal(
        step, text, field,
        field == E::Department ? QStringLiteral("认领部门不能为空！\n\n请输入代码检索认领部门，或点击右侧选择按钮选定")
                               : QStringLiteral("认领人不能为空！\n\n请输入代码检索认领人，或点击右侧选择按钮选定"),
        true);
}

std::optional<Refusal> firstIssueRefusal(const IssueEntry &entry, int from)
{
    const auto &t = entry.text;
    const QString word = stock::kindWord(entry.kind);
    // Each check with the first step it covers.
    const stock::StepCheck checks[] = {
        {1, [&] { return stock::requiredRefusal(1, t[E::Number], E::Number, word + QStringLiteral("单号不能为空！")); }},
        {2, [&] { return claimRefusal(2, t[E::Department], E::Department); }},
        {3, [&] { return claimRefusal(3, t[E::Claimant], E::Claimant); }},
        {4,
         [&] {
             return stock::requiredRefusal(4, t[E::Reagent], E::Reagent,
                                           QStringLiteral("试剂名称不能为空！\n\n请输入代码检索，或点击右侧选择按钮选定"),
                                           entry.kind == stock::Issue);
         }},
        {5, [&] { return quantityRefusal(entry); }},
        {kStockStep,
         [&] { return stock::stockRefusal(kStockStep, entry.lotQuantity, t[E::Quantity], E::Quantity, entry.kind); }},
        {kPriceStep,
         [&] { return stock::priceRefusal(kPriceStep, t[E::Price], E::Price, word + QStringLiteral("价不能为空！")); }},
        {kAmountStep, [&] { return stock::amountRefusal(kAmountStep, t[E::Quantity], t[E::Price], E::Quantity); }},
        {kExpiredStep, [&] { return expiredQuestion(entry); }},
        {kNumberQuestionStep,
         [&] { return stock::documentNumberQuestion(kNumberQuestionStep, t[E::Number], E::Number, entry.kind); }},
    };
    // The table goes to stock::firstRefusalFrom with the caller's starting step and 13 as the last
    // step.
    std::optional<Refusal> r = stock::firstRefusalFrom(checks, from, kNumberQuestionStep);
    // A refusal at step 8 or later means quantity steps 5 to 7 passed, so the quantity text is
    // rewritten; at 11 or later both price steps passed too. Example: an empty price refuses at 9
    // and rewrites only the quantity.
    if (r && r->step >= kStockStep)
        r->rewritten.append({E::Quantity, stock::standardText(t[E::Quantity])});
    if (r && r->step >= kAmountStep)
        r->rewritten.append({E::Price, stock::standardText(t[E::Price])});
    return r;
}

} // namespace issues
