/*
 * Runs a receipt line's checks in screen order from a given step and returns the first refusal,
 * together with the quantity and price texts to be rewritten in standard form once their checks
 * have passed.
 */
#include "ReceiptChecks.h"

#include "stock/LineChecks.h"


namespace receipts {

namespace {

using E = ReceiptEntry;

// Quantity covers steps 6 to 8, so price starts at 9 and, with its two steps, ends at 10; the
// amount check is 11 and the number question 12, the last step.
constexpr int kPriceStep = 9;
constexpr int kAmountStep = 11;
constexpr int kNumberQuestionStep = 12;

} // namespace

std::optional<Refusal> firstReceiptRefusal(const ReceiptEntry &entry, int from)
{
    const auto &t = entry.text;
    // Each check with the first step it covers.
    const stock::StepCheck checks[] = {
        {1, [&] { return stock::requiredRefusal(1, t[E::Number], E::Number, QStringLiteral("入库单号不能为空！")); }},
        {2,
         [&] {
             return stock::requiredRefusal(2, t[E::Supplier], E::Supplier,
                                           QStringLiteral("供应商不能为空！\n\n请输入代码检索供应商，或点击右侧选择按钮选定"),
                                           true);
         }},
        {3,
         [&] {
             return stock::requiredRefusal(3, t[E::Invoice], E::Invoice,
                                           QStringLiteral("发票号不能为空！\n\n发票号可以是任意字符"));
         }},
        {4,
         [&] {
             return stock::requiredRefusal(4, t[E::Reagent], E::Reagent,
                                           QStringLiteral("试剂名称不能为空！\n\n请输入代码检索，或点击右侧选择按钮选定"),
                                           true);
         }},
        {5, [&] { return stock::requiredRefusal(5, t[E::Batch], E::Batch, QStringLiteral("批号不能为空！")); }},
        {6, [&] { return stock::quantityRefusal(6, t[E::Quantity], E::Quantity, stock::Receipt); }},
        {kPriceStep,
         [&] { return stock::priceRefusal(kPriceStep, t[E::Price], E::Price, QStringLiteral("单价不能为空！")); }},
        {kAmountStep, [&] { return stock::amountRefusal(kAmountStep, t[E::Quantity], t[E::Price], E::Quantity); }},
        {kNumberQuestionStep,
         [&] { return stock::documentNumberQuestion(kNumberQuestionStep, t[E::Number], E::Number, stock::Receipt); }},
    };
    std::optional<Refusal> r = stock::firstRefusalFrom(checks, from, kNumberQuestionStep);
    // A refusal at step 9 or later means the quantity passed all its steps: at 9 or 10 only the
    // quantity is rewritten, at 11 or 12 the price as well.
    if (r && r->step >= kPriceStep)
        r->rewritten.append({E::Quantity, stock::standardText(t[E::Quantity])});
    if (r && r->step >= kAmountStep)
        r->rewritten.append({E::Price, stock::standardText(t[E::Price])});
    return r;
}

} // namespace receipts
