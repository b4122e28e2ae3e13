#pragma once

#include "report/Document.h"

#include <QString>

#include <vector>

namespace vestrel::report {

// What a laid-out page must never show: overprinted texts, a text across a rule or frame, a text off the
// page, a key column cut short, a date, a person's name or an amount cut short, and a text printed smaller
// than anyone reads (below 6 points). Found from the texts' inked boxes (the text's own width inside its
// item, by its alignment), not from the items' boxes, so a wide but short field does not count.
enum class LayoutFaultKind { Overlap, AcrossRule, OffPage, KeyCut, FactCut, TooSmall };

struct LayoutFault
{
    LayoutFaultKind kind;
    int page = 0; // from 0
    QString text;
    QString other; // the other text of an overlap
    QRectF box;    // the text's inked box
    TextKind what = TextKind::Plain; // of a fact cut: a date, a name, an amount or a number
    QString Describe() const;
};

std::vector<LayoutFault> CheckLayout(const Document &doc);

} // namespace vestrel::report
